#include "font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigurationReader::FontConfigurationReader()
{
    try {
        // Later calls, the toolkit's among them, find the configuration already read.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigurationReader::~FontConfigurationReader()
{
    finish();
}

void FontConfigurationReader::finish()
{
    if (reader_.joinable()) reader_.join();
}
