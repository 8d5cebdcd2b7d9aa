#pragma once
// fennick-reg: query, add, delete, import and export registry keys and values, with the syntax
// of the platform's own registry tool. Exit code 0 on success, 1 on failure with a message.

#include <iosfwd>
#include <span>
#include <string>

// Runs one command line (the arguments after the program's name); questions are asked on in.
int runRegTool(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);
