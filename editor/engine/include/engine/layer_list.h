// The list of layer numbers typed into the add and remove layer prompts,
// its checks against a layout and the change it makes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

// The numbers of the text in order: every character that is not a decimal
// digit separates numbers, and a number takes at most three digits (a longer
// run of digits goes on as the next number, so "1234" reads as 123 and 4).
// Signs are separators like any other character. The parser reads each
// character once and never past the end of the text; the list has at most
// one number per character.
std::vector<int> ParseIndexList(std::string_view text);

class Layout;

// The message for the first number that cannot be added (above 255, or the
// layer exists) or removed (above 255, missing, or still holding objects
// other than references and groups), or for a list without numbers; empty
// when every number passes.
std::string CheckLayerList(const Layout& layout, const std::vector<int>& numbers, bool add);
// Creates a default layer for every listed number whose slot is empty, or
// deletes every listed layer; a removed current layer makes the first
// remaining layer current. Run only after CheckLayerList passed.
void ApplyLayerList(Layout& layout, const std::vector<int>& numbers, bool add);

}  // namespace lom
