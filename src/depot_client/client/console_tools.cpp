// The console interface's file operations: editing, showing differences and merging through
// external tools named by settings, or the built-in difference engine.
#include <cstdio>
#include <cstdlib>

#include "depot_client/client/console_ui.h"
#include "depot_client/client/settings.h"
#include "depot_client/diff/diff_engine.h"
#include "depot_client/files/file_object.h"
#include "depot_client/platform/platform.h"
#include "depot_client/support/interrupt_list.h"
#include "depot_client/support/text_ops.h"

namespace depot {
namespace {

constexpr int kMaxToolWords = 32;

// Keeps a path that begins with "-" from reading as an option.
void AppendArgument(TextRef text, bool is_path, TextBuffer& output) {
  if (is_path && text.length > 0 && text.text[0] == '-') {
    output.AppendText(platform::LocalPathSyntax() == 2 ? ".\\" : "./");
  }
  output.AppendBuffer(text);
}

}  // namespace

const char* ConsoleUi::Tool(const char* name, const char* fallback) {
  const char* value = nullptr;
  if (settings_) {
    value = settings_->Get(name);
  } else if (const char* environment = std::getenv(name); environment && *environment) {
    value = environment;
  }
  if (!value && fallback) {
    const char* environment = std::getenv(fallback);
    if (environment && *environment) value = environment;
  }
  return value;
}

void ConsoleUi::RunTool(const char* tool, std::initializer_list<ToolArgument> arguments,
                        const char* pager, ErrorReport& report) {
  std::fflush(stdout);
  platform::InterruptHandler previous = platform::CurrentInterruptHandler();
  InterruptList::Instance().IgnoreInterrupts();
  if (pager) {
    TextBuffer line(tool);
    for (const ToolArgument& argument : arguments) {
      if (argument.text.IsNull()) continue;
      TextBuffer text;
      AppendArgument(argument.text, argument.is_path, text);
      line.AppendChar(' ');
      platform::QuoteArgument(text, line);
    }
    line.AppendText(" | ");
    line.AppendText(pager);
    platform::RunCommandLine(line.Text());
  } else {
    TextBuffer words(tool);
    char* word_starts[kMaxToolWords];
    int count = TextOps::SplitWords(words, word_starts);
    // Each argument keeps its own storage so that it stays one argument whatever it holds.
    TextBuffer texts[4];
    std::vector<const char*> argv(word_starts, word_starts + count);
    int next = 0;
    for (const ToolArgument& argument : arguments) {
      if (argument.text.IsNull() || next == 4) continue;
      AppendArgument(argument.text, argument.is_path, texts[next]);
      argv.push_back(texts[next++].Text());
    }
    // A tool that started is not reported, however it ended. The object of the report is the
    // first argument of the call, empty when there is none (a diff without flags).
    int status = 0;
    if (count == 0 || !platform::RunProgram(argv, status)) {
      const TextRef first = arguments.size() > 0 ? arguments.begin()->text : TextRef();
      report.AddOsError(count ? word_starts[0] : tool, first.IsNull() ? TextRef("") : first);
    }
  }
  platform::SetInterruptHandler(previous);
}

void ConsoleUi::EditFile(FileObject& file, ErrorReport& report) {
  if (!FileType::IsText(file.Type())) {
    report.AddMessage(msg::client::kCantEditType).AddArgBuffer(file.Path());
    return;
  }
  const char* editor = Tool(setting::kEditor, "EDITOR");
  if (!editor) editor = std::getenv("SHELL") ? "vi" : "notepad";
  RunTool(editor, {{file.Path()}}, nullptr, report);
}

void ConsoleUi::DiffFiles(FileObject& a, FileObject& b, bool page, TextRef diff_flags,
                          ErrorReport& report) {
  if (!FileType::IsText(a.Type()) || !FileType::IsText(b.Type())) {
    if (FileObject::ContentsDiffer(a, b, report)) std::fputs("(... files differ ...)\n", stdout);
    return;
  }
  const char* diff = Tool(setting::kDiff, "DIFF");
  const char* pager = page ? Tool(setting::kPager, "PAGER") : nullptr;
  if (diff) {
    TextBuffer flags;
    if (!diff_flags.IsNull() && !diff_flags.Empty()) {
      flags.Set("-");
      flags.AppendBuffer(diff_flags);
    }
    RunTool(diff, {{flags.Empty() ? TextRef() : TextRef(flags), false}, {a.Path()}, {b.Path()}},
            pager, report);
    return;
  }
  TextBuffer flags(diff_flags.IsNull() ? TextRef("") : diff_flags);
  DiffEngine engine;
  engine.LoadFiles(a.Path().Text(), b.Path().Text(), flags.Text(), report);
  if (!report.IsEmpty()) return;
  if (!pager) {
    engine.SetOutputStream(stdout);
    engine.WriteDiff(flags.Text());
    engine.CloseOutput(report);
    return;
  }
  auto output = FileObject::Create(a.Type());
  output->SetTemporary(true);
  output->MakeTempPath();
  engine.OpenOutputFile(output->Path().Text(), report);
  if (report.IsEmpty()) {
    engine.WriteDiff(flags.Text());
    engine.CloseOutput(report);
  }
  if (report.IsEmpty()) RunTool(pager, {{output->Path()}}, nullptr, report);
}

void ConsoleUi::MergeFiles(FileObject& base, FileObject& theirs, FileObject& yours,
                           FileObject& result, ErrorReport& report) {
  const char* merge = Tool(setting::kMerge, "MERGE");
  if (!merge) {
    report.AddMessage(msg::client::kNoMergeProgram);
    return;
  }
  RunTool(merge, {{base.Path()}, {theirs.Path()}, {yours.Path()}, {result.Path()}}, nullptr,
          report);
}

std::unique_ptr<FileObject> ConsoleUi::MakeFileObject(int type) { return FileObject::Create(type); }

}  // namespace depot
