#include "runtime/qt/QtRuntimeModules.h"

#include "runtime/qt/LumoMultiClassMethod.h"

namespace lex {

TQtRuntimeModules::TQtRuntimeModules() {
    InitializeLumoMultiClassMethod();
}

TQtRuntimeModules::~TQtRuntimeModules() {
    FinalizeLumoMultiClassMethod();
}

} // namespace lex
