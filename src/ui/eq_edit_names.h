#pragma once
// The controls the EQ editing handlers serve, by name.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The 110 edits that share the click, leave, key-down and key-press handlers: the band edits of
// the EQ and effect pages, their filter edits, the factory page's band and PowerEX frequency
// edits, and the placeholder.
std::vector<std::string> EqEditNames();

// The common EQ track bars of the EQ page and of the effect page.
inline constexpr std::array<std::string_view, 6> CommonEqBarNames{
    "ComEQFreBar",    "ComEQGainBar",    "ComEQQValueBar",
    "EFFComEQFreBar", "EFFComEQGainBar", "EFFComEQQValueBar",
};

}  // namespace qv
