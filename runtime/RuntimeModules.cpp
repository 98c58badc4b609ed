#include "runtime/RuntimeModules.h"

#include "runtime/FileFormats.h"
#include "runtime/LumoMultiLex.h"
#include "runtime/LumoMultiLexReader.h"

namespace lex {

TRuntimeModules::TRuntimeModules() {
    InitializeFileFormats();
    InitializeLumoMultiLexReader();
    InitializeLumoMultiLex();
}

TRuntimeModules::~TRuntimeModules() {
    FinalizeLumoMultiLex();
    FinalizeLumoMultiLexReader();
    FinalizeFileFormats();
}

} // namespace lex
