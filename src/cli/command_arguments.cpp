/*
 * Splits a command's arguments in one pass from left to right, checking each option against the
 * command's own list and stopping at the first mistake. The result holds views of the positional
 * arguments and option names but copies of the option values, so the argument strings and the
 * names' characters must outlive it.
 */
#include "cli/command_arguments.h"

#include <algorithm>

namespace plexor::cli {
namespace {

// "csv, html or markdown".
std::string choice_list(const std::vector<std::string_view>& choices) {
    // The last separator is " or ", the earlier ones ", ": two choices give "text or json".
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0)
            text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

}  // namespace

// Nothing means the option was not given, which differs from an empty value.
std::optional<std::string> CommandArguments::value(std::string_view option) const {
    const auto found = values.find(option);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

std::optional<CommandArguments> parse_command_arguments(std::span<const std::string> args,
                                                        std::span<const OptionSpec> options,
                                                        std::string_view command,
                                                        std::ostream& err) {
    const auto refuse = [&](const std::string& problem) -> std::optional<CommandArguments> {
        err << "plexor-cli " << command << ": " << problem << "\n";
        return std::nullopt;
    };
    CommandArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An empty argument and a lone "-" are positional. Something like "-5" counts as an option
        // here.
        if (arg.size() < 2 || !arg.starts_with("-")) {
            parsed.positional.push_back(arg);
            continue;
        }
        const auto option =
            std::find_if(options.begin(), options.end(),
                         [arg](const OptionSpec& spec) { return spec.name == arg; });
        if (option == options.end())
            return refuse("unknown option '" + std::string(arg) + "'");
        if (parsed.values.contains(option->name))
            return refuse(std::string(arg) + " is given twice");
        if (i + 1 == args.size())
            return refuse(std::string(arg) + " needs a value");
        // The extra step consumes the value, so the loop never looks at it as an argument of its
        // own, even when it begins with "-".
        const std::string& value = args[++i];
        if (!option->choices.empty() && std::find(option->choices.begin(), option->choices.end(),
                                                  value) == option->choices.end()) {
            return refuse(std::string(arg) + " is " + choice_list(option->choices) + ", not '" +
                          value + "'");
        }
        parsed.values.emplace(option->name, value);
    }
    return parsed;
}

}  // namespace plexor::cli
