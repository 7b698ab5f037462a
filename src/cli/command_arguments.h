#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plexor::cli {

// An option that takes one value, given at most once. `choices` lists the
// values it accepts; empty, it accepts any.
struct OptionSpec {
    std::string_view name;
    std::vector<std::string_view> choices;
};

struct CommandArguments {
    std::vector<std::string_view> positional;
    std::map<std::string_view, std::string> values;  // by option name

    std::optional<std::string> value(std::string_view option) const;
};

// The arguments of `command` split into options and positional ones. On
// wrong usage it says what was wrong on `err` ("plexor-cli map: -o needs a
// value") and returns nothing; the caller adds the usage. Anything else that
// starts with "-" is an unknown option, so that a mistyped option is never
// taken for a file name.
std::optional<CommandArguments> parse_command_arguments(std::span<const std::string> args,
                                                        std::span<const OptionSpec> options,
                                                        std::string_view command,
                                                        std::ostream& err);

}  // namespace plexor::cli
