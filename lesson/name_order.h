#pragma once

#include <string>
#include <string_view>

// Whether one name comes before another in the order an Italian reader expects of a class
// list, whatever the caller's locale: letters compared without case and without accents
// ("anna", "De.Luca_3-b", "Élia", "Maria", "zeno"), then, between names alike so far, by
// their bytes.
bool comesBefore(std::string_view a, std::string_view b);
