#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the toolkit starts.
// The toolkit reads it when the first text is laid out, and that read (some sixty files on
// Debian, about 15 ms) is the larger part of what text costs at start. finish() waits for
// it; if the thread cannot start, the toolkit reads the configuration itself.
class FontConfigurationReader {
public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

    void finish();

private:
    std::thread reader_;
};
