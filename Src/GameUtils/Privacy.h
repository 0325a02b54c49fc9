#pragma once
#include <string>

namespace Kappora::GameUtils {

// One advertising or measurement partner of the consent dialog: its name as shown, its
// privacy-policy link, and whether it gets a button.
struct Privacy {
    std::string label;
    std::string link;
    bool display = false;

    Privacy(std::string lab, std::string lin, bool display) : label(std::move(lab)), link(std::move(lin)), display(display) {}
};

}  // namespace Kappora::GameUtils
