#pragma once

#include <string>
#include <vector>

// The helper's operations, looked up by their fixed names in one table; an operation gets the words
// after its name and returns the answer line (without the line end): registry values, other
// programs' windows, the shell and
// GTA2's search for its maps.
namespace HelperOperations {

// The answer to one request line: "ok ...", "none", "missing <code>", "nokey <code>", "error <code>",
// "error <reason as text>" or "bad".
std::string answer(const std::string &requestLine);

// The names in the table, for "hello".
std::vector<std::string> names();

} // namespace HelperOperations
