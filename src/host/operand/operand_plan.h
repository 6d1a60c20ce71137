#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace host {

// What a command-line operand asks of the PC: its folder (a file's, or the
// directory itself) as drive D:, and the keys typed for the person: D:\ and
// RETURN at the prompt, and for a picture the TABs to its place in the
// menu, RETURN to pick it and a space to show it. Or, for an operand that
// is not there or that the menu would not list, why not.
struct OperandPlan {
    std::string folder;
    std::vector<WORD> keys;
    std::string why_not;  // empty when the plan is good
    // The folder's listing, for a picture: the menu's search takes it.
    pc::dos::Listings listings;

    // Mounts the folder on `machine`, handing it the listing made.
    void mount(pc::Machine& machine) const;
};

OperandPlan plan_operand(const std::string& operand);

// The same for the command line's operands: one folder, or one picture or
// more of one folder, of which the first is shown first; the others are
// in the menu that follows. Anything else is refused, saying what is taken.
OperandPlan plan_operands(const std::vector<std::string>& operands);

}  // namespace host
