#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

namespace lex::test {

// Answers message boxes from a script while it lives: every box shown is
// recorded as "caption|text" and takes the next answer, or its default
// button's once the script is used up.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes() {
        previous_ = SetMessageBoxHook([this](TWindowHandle, const std::string& Text,
                                             const std::string& Caption, unsigned Flags) {
            Shown.push_back(Caption + "|" + Text);
            if (Answers.empty()) return DefaultMessageBoxAnswer(Flags);
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~ScriptedMessageBoxes() { SetMessageBoxHook(std::move(previous_)); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    std::deque<int> Answers;
    std::vector<std::string> Shown;

private:
    TMessageBoxHook previous_;
};

} // namespace lex::test
