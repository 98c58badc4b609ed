#pragma once

#include "runtime/RuntimeModules.h"

namespace lex {

// The run-time library's registries for a Qt Widgets program: those of
// TRuntimeModules, then the handler registry that window translation looks
// classes up in; taken down in reverse. Hold one for as long as windows are
// translated.
class TQtRuntimeModules {
public:
    TQtRuntimeModules();
    ~TQtRuntimeModules();
    TQtRuntimeModules(const TQtRuntimeModules&) = delete;
    TQtRuntimeModules& operator=(const TQtRuntimeModules&) = delete;

private:
    // A member, so it is up before the body runs and down after it.
    TRuntimeModules runtime_;
};

} // namespace lex
