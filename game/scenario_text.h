#pragma once

#include <QString>

#include <string_view>

// A scenario value or author setting as Qt text.
inline QString scenarioText(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}
