#pragma once

#include <string>

// The system's own words for a Win32 error code ("error <code>" when it has none).
namespace Win32ErrorText {

std::wstring of(unsigned long code);

} // namespace Win32ErrorText
