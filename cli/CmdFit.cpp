// kinovia-cli fit MODEL [--names Y,X] [--range FIRST:LAST] [FILE]
#include <charconv>
#include <ostream>

#include "cli/CmdNumerics.h"
#include "core/Numbers.h"
#include "logic/models/Models.h"
#include "resources/TxtCli.h"
#include "resources/TxtGraphs.h"

namespace kinovia::cli {
namespace {

struct FitCommand {
  ModelKind kind = ModelKind::None;
  std::string ordinate = "y";
  std::string abscissa = "x";
  std::optional<PointSpan> span;
  std::optional<std::string> file;
};

// "FIRST:LAST", two whole numbers with FIRST <= LAST.
std::optional<PointSpan> ParseSpan(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  PointSpan span;
  const char* end = text.data() + text.size();
  const auto first = std::from_chars(text.data(), text.data() + colon, span.first);
  const auto last = std::from_chars(text.data() + colon + 1, end, span.last);
  if (first.ec != std::errc() || first.ptr != text.data() + colon || last.ec != std::errc() ||
      last.ptr != end || span.first < 0 || span.first > span.last)
    return std::nullopt;
  return span;
}

std::optional<FitCommand> ParseFit(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  FitCommand command;
  command.kind = ModelKindOf(args[0]);
  if (command.kind == ModelKind::None) return std::nullopt;
  std::size_t next = 1;
  for (; next + 1 < args.size() && args[next].starts_with("--"); next += 2) {
    const std::string& value = args[next + 1];
    if (args[next] == "--names") {
      const auto comma = value.find(',');
      if (comma == std::string::npos || comma == 0 || comma + 1 == value.size())
        return std::nullopt;
      command.ordinate = value.substr(0, comma);
      command.abscissa = value.substr(comma + 1);
    } else if (args[next] == "--range" && !command.span) {
      command.span = ParseSpan(value);
      if (!command.span) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (next < args.size() && !args[next].starts_with("--")) command.file = args[next++];
  if (next != args.size()) return std::nullopt;
  return command;
}

ExitStatus RunFit(const std::vector<std::string>& args, CliStreams streams) {
  const auto command = ParseFit(args);
  if (!command) return UsageError(streams.err);
  const auto points = ReadPoints(command->file, streams);
  if (!points) return ExitStatus::Failed;
  if (points->x.empty()) {
    streams.err << Txt(txt::FitNoPoints) << '\n';
    return ExitStatus::Failed;
  }
  if (command->span && !SpanWithin(*command->span, points->x.size())) {
    streams.err << Txt(txt::FitSpanOutside) << ' ' << command->span->first << ':'
                << command->span->last << " (" << points->x.size() << ")\n";
    return ExitStatus::Failed;
  }
  const auto model = MakeModel(command->kind);
  if (command->span)
    model->Fit(points->x, points->y, *command->span);
  else
    model->Fit(points->x, points->y);
  PrintModel(*model, command->ordinate, command->abscissa, streams.out);
  return ExitStatus::Ok;
}

const bool registered = RegisterCommand({"fit", txt::CliSynopsisFit, RunFit});

}  // namespace
}  // namespace kinovia::cli
