/*
 * Gathers the pieces of a file merge in temporary files, settles on an outcome from section counts
 * or by asking the user, then moves the chosen file over the user's own. The factory picks between
 * a merge that builds a combined result and one that can only take a whole file. Open creates the
 * file objects, so it comes first, followed by the Write calls and Close. AutoResolve or Resolve
 * then turns what was gathered into an outcome, and Finish acts on it. Errors of single commands
 * inside Resolve go to standard output and not into the caller's report.
 */
#include "depot_client/diff/merge.h"

#include <cstdio>
#include <cstdlib>

#include "depot_client/client/console_ui.h"
#include "depot_client/files/file_object.h"
#include "depot_client/support/text_ops.h"

namespace depot {

namespace {

// ShowHelp is handed this table without a count, so the closing nullptr has to stay last.
constexpr const char* kThreeWayHelp[] = {
    "Three-way merge options:",
    "",
    "    Accept:",
    "            at              Keep only changes to their file.",
    "            ay              Keep only changes to your file.",
    "            am              Keep merged file.",
    "            ae              Keep merged and edited file.",
    "            a               Keep autoselected file.",
    "",
    "    Diff:",
    "            dt              See their changes alone.",
    "            dy              See your changes alone.",
    "            dm              See merged changes.",
    "            d               Diff your file against merged file.",
    "",
    "    Edit:",
    "            et              Edit their file (read only).",
    "            ey              Edit your file (read/write).",
    "            e               Edit merged file (read/write).",
    "",
    "    Misc:",
    "            m               Run '$QLMERGE base theirs yours merged'.",
    "            s               Skip this file.",
    "            h               Print this help message.",
    "            ^C              Quit the resolve operation.",
    "",
    "The autoselected 'accept' option is shown in []'s on the prompt.",
    "",
    nullptr,
};

constexpr const char* kTwoWayHelp[] = {
    "Two-way merge options:",
    "",
    "    Accept:",
    "            at              Keep only changes to their file.",
    "            ay              Keep only changes to your file.",
    "",
    "    Diff:",
    "            d               Diff their file against yours->",
    "",
    "    Edit:",
    "            et              Edit their file (read/write).",
    "            ey              Edit your file (read/write).",
    "",
    "    Misc:",
    "            s               Skip this file.",
    "            h               Print this help message.",
    "            ^C              Quit the resolve operation.",
    "",
    nullptr,
};

// The bracket is left open: Resolve appends the suggested command and "]: ", so the prompt ends
// in, say, "Help(?) [am]: ".
constexpr const char* kThreeWayQuestion = "Accept(a) Edit(e) Diff(d) Merge (m) Skip(s) Help(?) [";
constexpr const char* kTwoWayQuestion = "Accept (at/ay) Edit (et/ey) Skip (s) Help (?): ";
constexpr const char* kConfirmOverride = "This overrides your changes: confirm accept (y/n)? ";
constexpr const char* kConfirmMerge =
    "Use 'ae' to indicate original edits: confirm accept merge (y/n)? ";
constexpr const char* kConfirmMarkers = "There are still change markers: confirm accept (y/n)? ";

// Asks until the answer begins with y or n; a failed question counts as no.
bool Confirm(ConsoleUi& ui, const char* question) {
  for (;;) {
    TextBuffer answer;
    ErrorReport report;
    ui.Prompt(question, answer, false, report);
    if (!report.IsEmpty()) return false;
    // Only the first character counts, so "yes" and "Y" both confirm. An empty answer becomes 0,
    // matches neither letter and brings the question back.
    const char first = answer.Empty() ? 0 : answer.Text()[0];
    if (first == 'y' || first == 'Y') return true;
    if (first == 'n' || first == 'N') return false;
  }
}

// A step's error goes to standard output and is forgotten; the question is asked again.
void ShowAndClear(ErrorReport& report) {
  if (report.IsEmpty()) return;
  TextBuffer text;
  report.FormatAll(text);
  std::fwrite(text.Text(), 1, static_cast<std::size_t>(text.Length()), stdout);
  report.Clear();
}

std::unique_ptr<FileObject> MakeFile(int type, TextRef path) {
  std::unique_ptr<FileObject> file = FileObject::Create(type);
  file->SetPath(path);
  return file;
}

// Unlike MakeFile, the path given here is not the file's own: it only guides the choice of the
// temporary name. Nothing is opened yet; the caller does that.
std::unique_ptr<FileObject> MakeTemporaryNear(int type, TextRef path) {
  std::unique_ptr<FileObject> file = FileObject::Create(type);
  file->SetTemporary(true);
  file->MakeTempPathNear(path);
  return file;
}

// Merge without a combined file: the outcome is theirs, yours, a skip or a failed question. With
// no result to mark up, SetNames and ShowAll have nothing to do.
class TwoWayMerge final : public Merge {
 public:
  explicit TwoWayMerge(int type) : type_(type) {}

  void SetNames(TextRef, TextRef, TextRef) override {}
  void ShowAll() override {}

  // Only theirs_ is opened, to receive the incoming data; yours_ is just named, so the user's file
  // is not touched before a command or Finish does so.
  void Open(TextRef path, ErrorReport& report) override {
    yours_ = MakeFile(type_, path);
    theirs_ = MakeTemporaryNear(type_, path);
    theirs_->Open(kFileWrite, report);
  }

  // The section bits are ignored: all data goes to theirs_ in the order it arrives. Calls before
  // Open are dropped.
  void Write(TextRef data, TextRef /*bits*/, ErrorReport& report) override {
    if (theirs_ && !data.Empty()) theirs_->Write(data.text, data.length, report);
  }

  void Close(ErrorReport& report) override {
    if (theirs_) theirs_->Close(report);
  }

  int AutoResolve(int /*mode*/) override {
    ErrorReport ignored;
    // Open sets both pointers, so testing yours_ first also keeps theirs_ from being dereferenced
    // while null.
    if (!yours_ || FileObject::ContentsDiffer(*yours_, *theirs_, ignored)) {
      std::fputs("Must resolve manually.\n", stdout);
      return kMergeSkip;
    }
    std::fputs("... files identical ...\n", stdout);
    return kMergeAcceptTheirs;
  }

  void Finish(int outcome, ErrorReport& report) override {
    // Accepting yours, skipping and a failed question need no work, because the user's file is
    // still in its place.
    if (outcome != kMergeAcceptTheirs || !yours_) return;
    theirs_->SetWritableFlag(true);
    theirs_->RenameTo(*yours_, report);
  }

  void SetPerms(TextRef text, ErrorReport& report) override {
    if (yours_) yours_->SetPerms(text, report);
  }

  int Resolve(ConsoleUi& ui, ErrorReport& /*report*/) override {
    std::fputs("Non-text file merge.\n", stdout);
    for (;;) {
      TextBuffer answer;
      ErrorReport step;
      ui.Prompt(kTwoWayQuestion, answer, false, step);
      // A failed prompt ends the loop, since asking again could fail forever; errors of the other
      // commands are shown and the question is repeated.
      if (!step.IsEmpty()) return kMergeQuestionFailed;
      const std::string_view a = answer.View();
      if (a == "?" || a == "h") {
        ui.ShowHelp(kTwoWayHelp);
      } else if (a == "at") {
        // Declining does not return: control falls to the end of the loop and the main question
        // comes again.
        if (Confirm(ui, kConfirmOverride)) return kMergeAcceptTheirs;
      } else if (a == "ay") {
        return kMergeAcceptYours;
      } else if (a == "d") {
        ui.DiffFiles(*theirs_, *yours_, true, TextRef(), step);
      } else if (a == "et") {
        ui.EditFile(*theirs_, step);
      } else if (a == "ey") {
        ui.EditFile(*yours_, step);
      } else if (a == "s") {
        return kMergeSkip;
      } else {
        // Answers must match a command exactly, so a plain "a" or an empty answer also ends here;
        // this prompt has no default.
        step.AddMessage(msg::client::kUnknownFlag);
      }
      ShowAndClear(step);
    }
  }

 private:
  int type_;
  std::unique_ptr<FileObject> yours_;
  std::unique_ptr<FileObject> theirs_;
};

// Splits the incoming sections into base, theirs and result files while counting them. Those
// counts drive the suggested outcome, and the marker lines written into the result decide whether
// accepting it needs a confirmation.
class ThreeWayMerge final : public Merge {
 public:
  ThreeWayMerge(int type, bool has_base) : type_(type), has_base_(has_base) {}

  void SetNames(TextRef base, TextRef theirs, TextRef yours) override {
    // Markers are stored without a line feed: Write adds it, and Rescan compares the stored text
    // with whole lines. A null name leaves just the label with its trailing space.
    auto marker = [](TextBuffer& out, const char* label, TextRef name) {
      out.Set(label);
      if (!name.IsNull()) out.AppendBuffer(name);
    };
    marker(markers_[kOriginal], ">>>> ORIGINAL ", base);
    marker(markers_[kTheirsMarker], "==== THEIRS ", theirs);
    marker(markers_[kYoursMarker], "==== YOURS ", yours);
    marker(markers_[kBoth], "==== BOTH ", theirs);
    markers_[kBoth].AppendChar(' ');
    if (!yours.IsNull()) markers_[kBoth].AppendBuffer(yours);
    markers_[kClosing].Set("<<<<");
    named_ = true;
  }

  // Has to be set before the first Write to affect the whole result, as Write consults it for each
  // piece.
  void ShowAll() override { show_all_ = true; }

  void Open(TextRef path, ErrorReport& report) override {
    // Without names the markers still get their labels, so Write never puts out an empty marker
    // line.
    if (!named_) SetNames(TextRef(), TextRef(), TextRef());
    yours_ = MakeFile(type_, path);
    base_ = MakeTemporaryNear(type_, path);
    theirs_ = MakeTemporaryNear(type_, path);
    result_ = MakeTemporaryNear(type_, path);
    result_->SetWritableFlag(true);
    base_->Open(kFileWrite, report);
    theirs_->Open(kFileWrite, report);
    result_->Open(kFileWrite, report);
    yours_chunks_ = theirs_chunks_ = conflicts_ = both_chunks_ = marker_lines_ = 0;
    // No section has the value -1 at the start, so the first Write opens a section even when its
    // bits are 0.
    previous_bits_ = -1;
    ended_without_line_feed_ = false;
  }

  void Write(TextRef data, TextRef bits_text, ErrorReport& report) override {
    if (!result_) return;
    TextRef digits = bits_text;
    const int bits = bits_text.IsNull() ? 0 : TextOps::UnpackNumber(digits);
    // Only a change of bits starts a section, so pieces with bits 10, 10, 12 count as one chunk of
    // theirs and one of yours. Values 26 and 28 choose a marker without adding to a count, and
    // values not listed keep the ORIGINAL marker.
    if (bits != previous_bits_) {
      // A new section; sections are routed by their bits, whatever their value.
      int marker = kOriginal;
      switch (bits) {
        case 10:
          ++theirs_chunks_;
          marker = kTheirsMarker;
          break;
        case 26:
          marker = kTheirsMarker;
          break;
        case 12:
          ++yours_chunks_;
          marker = kYoursMarker;
          break;
        case 28:
          marker = kYoursMarker;
          break;
        case 14:
          ++both_chunks_;
          marker = kBoth;
          break;
        case 15:
          marker = kClosing;
          break;
        case 17:
          ++conflicts_;
          break;
        default:
          break;
      }
      // The test for > 0 matters for the initial -1, which has every bit set and would otherwise
      // look like a conflict.
      const bool after_conflict = previous_bits_ > 0 && (previous_bits_ & MergeBits::kConflict);
      if (show_all_ || (bits & MergeBits::kConflict) || (bits == 15 && after_conflict)) {
        // A marker must start its own line or Rescan could not recognise it: after a piece "abc" a
        // line feed is put in before the marker.
        if (ended_without_line_feed_) result_->Write("\n", 1, report);
        result_->Write(markers_[marker].Text(), markers_[marker].Length(), report);
        result_->Write("\n", 1, report);
        ended_without_line_feed_ = false;
        ++marker_lines_;
      }
    }
    // Stored before the return for empty data, so that an empty section still counts and is not
    // opened again by the next piece with the same bits.
    previous_bits_ = bits;
    if (data.Empty()) return;
    // The tests are independent, so one piece can go to several files. Bits 17 always reach the
    // result, as the user needs to see that text between the markers.
    if (bits & MergeBits::kBase) base_->Write(data.text, data.length, report);
    if (bits & MergeBits::kTheirs) theirs_->Write(data.text, data.length, report);
    if ((bits & MergeBits::kResult) || show_all_ || bits == 17) {
      result_->Write(data.text, data.length, report);
    }
    ended_without_line_feed_ = data.text[data.length - 1] != '\n';
  }

  void Close(ErrorReport& report) override {
    // yours_ is not in the list because Open never opens it; null pointers are passed over when
    // Open has not run.
    for (FileObject* file : {base_.get(), theirs_.get(), result_.get()}) {
      if (file) file->Close(report);
    }
  }

  // With a base, 0 yours + 3 theirs and no conflict gives theirs in every mode unless everything
  // is shown and the mode is force. 2 yours + 1 theirs gives the merged file, or a skip in safe
  // mode. One conflict gives the edited file under force, else a skip. Chunks made on both sides
  // are printed but decide nothing.
  int AutoResolve(int mode) override {
    if (!has_base_) {
      std::printf("Diff chunks: %d between yours and theirs (no common base)\n", theirs_chunks_);
      if (show_all_ && mode == kMergeForce) return kMergeAcceptEdited;
      if (theirs_chunks_ == 0) return kMergeAcceptTheirs;
      return mode == kMergeForce ? kMergeAcceptTheirs : kMergeSkip;
    }
    std::printf("Diff chunks: %d yours + %d theirs + %d both + %d conflicting\n", yours_chunks_,
                theirs_chunks_, both_chunks_, conflicts_);
    if (show_all_ && mode == kMergeForce) return kMergeAcceptEdited;
    if (conflicts_ == 0) {
      if (yours_chunks_ == 0) return kMergeAcceptTheirs;
      if (theirs_chunks_ == 0) return kMergeAcceptYours;
      if (marker_lines_ == 0) return mode == kMergeSafe ? kMergeSkip : kMergeAcceptMerged;
    }
    return mode == kMergeForce ? kMergeAcceptEdited : kMergeSkip;
  }

  void Finish(int outcome, ErrorReport& report) override {
    if (!yours_) return;
    if (outcome == kMergeAcceptMerged || outcome == kMergeAcceptEdited) {
      result_->RenameTo(*yours_, report);
    } else if (outcome == kMergeAcceptTheirs) {
      // theirs_ gets the writable flag only now, when it is to replace the user's file; result_
      // already got it in Open.
      theirs_->SetWritableFlag(true);
      theirs_->RenameTo(*yours_, report);
    }
  }

  void SetPerms(TextRef text, ErrorReport& report) override {
    if (yours_) yours_->SetPerms(text, report);
  }

  int Resolve(ConsoleUi& ui, ErrorReport& /*report*/) override {
    // Force mode never yields a skip, so the first suggestion is always some form of accept. The
    // call also prints the chunk counts.
    int suggestion = AutoResolve(kMergeForce);
    for (;;) {
      TextBuffer question(kThreeWayQuestion);
      question.AppendText(SuggestionText(suggestion));
      question.AppendText("]: ");
      TextBuffer answer;
      ErrorReport step;
      ui.Prompt(question, answer, false, step);
      if (!step.IsEmpty()) return kMergeQuestionFailed;
      // Enter stands for the suggestion. While markers remain this is "e", which opens the editor;
      // once they are gone it is "ae". The view below must be taken after this, as it looks into
      // the answer's text.
      if (answer.Empty()) answer.Set(SuggestionText(suggestion));
      std::string_view a = answer.View();
      if (a.starts_with('a') && a != "am" && a != "at" && a != "ay" && a != "ae") {
        // Other words beginning with "a" take the suggestion. An edited result is sent through
        // "ae" instead of returned, so the question about leftover markers is still asked.
        if (suggestion != kMergeAcceptEdited) return suggestion;
        a = "ae";
      }
      if (a == "?" || a == "h") {
        ui.ShowHelp(kThreeWayHelp);
      } else if (a == "am") {
        if (suggestion != kMergeAcceptEdited || Confirm(ui, kConfirmMerge)) {
          return kMergeAcceptMerged;
        }
      } else if (a == "at") {
        // Confirmation is skipped when the counts show no change of the user's own that could be
        // lost.
        if ((conflicts_ == 0 && yours_chunks_ == 0) || Confirm(ui, kConfirmOverride)) {
          return kMergeAcceptTheirs;
        }
      } else if (a == "ay") {
        return kMergeAcceptYours;
      } else if (a == "ae") {
        if (marker_lines_ == 0 || Confirm(ui, kConfirmMarkers)) return kMergeAcceptEdited;
      } else if (a == "dm") {
        ui.DiffFiles(*base_, *result_, true, TextRef(), step);
      } else if (a == "dt") {
        ui.DiffFiles(*base_, *theirs_, true, TextRef(), step);
      } else if (a == "dy") {
        ui.DiffFiles(*base_, *yours_, true, TextRef(), step);
      } else if (a.starts_with('d')) {
        // The exact names dm, dt and dy are tested first, so this prefix test must stay below
        // them; the same holds for et and ey before the "e" prefix.
        ui.DiffFiles(*yours_, *result_, true, TextRef(), step);
      } else if (a == "et") {
        ui.EditFile(*theirs_, step);
      } else if (a == "ey") {
        ui.EditFile(*yours_, step);
      } else if (a.starts_with('e')) {
        ui.EditFile(*result_, step);
        // The editor may have removed or added markers, so they are counted anew before the next
        // prompt and before "ae" relies on the count. From here on "am" asks for confirmation too.
        Rescan();
        suggestion = kMergeAcceptEdited;
      } else if (a == "m") {
        ui.MergeFiles(*base_, *theirs_, *yours_, *result_, step);
        Rescan();
        suggestion = kMergeAcceptEdited;
      } else if (a == "s") {
        return kMergeSkip;
      } else {
        step.AddMessage(msg::client::kUnknownFlag);
      }
      ShowAndClear(step);
    }
  }

 private:
  enum Marker { kOriginal, kTheirsMarker, kYoursMarker, kBoth, kClosing, kMarkerCount };

  // Each text must be a command that Resolve understands, because an empty answer is replaced by
  // it.
  const char* SuggestionText(int suggestion) const {
    switch (suggestion) {
      case kMergeAcceptMerged:
        return "am";
      case kMergeAcceptEdited:
        return marker_lines_ > 0 ? "e" : "ae";
      case kMergeAcceptTheirs:
        return "at";
      case kMergeAcceptYours:
        return "ay";
      default:
        return "s";
    }
  }

  // Counts the marker lines left in the result after the user changed it.
  void Rescan() {
    ErrorReport ignored;
    marker_lines_ = 0;
    result_->Open(kFileRead, ignored);
    TextBuffer line;
    while (result_->IsOpen() && result_->ReadLine(line, ignored)) {
      if (line.Empty()) continue;
      const char first = line.Text()[0];
      // Every marker begins with one of these three characters, so ordinary lines are passed over
      // without comparing them with all the markers.
      if (first != '<' && first != '>' && first != '=') continue;
      for (const TextBuffer& marker : markers_) {
        // The whole line has to match: a marker the user altered in any way no longer counts.
        if (line.View() == marker.View()) {
          ++marker_lines_;
          break;
        }
      }
    }
    result_->Close(ignored);
  }

  int type_;
  bool has_base_;
  TextBuffer markers_[kMarkerCount];
  bool named_ = false;
  std::unique_ptr<FileObject> yours_;
  std::unique_ptr<FileObject> base_;
  std::unique_ptr<FileObject> theirs_;
  std::unique_ptr<FileObject> result_;
  // Section counts come from Write alone and keep their values when the user edits the result;
  // only marker_lines_ is counted again.
  int yours_chunks_ = 0;
  int theirs_chunks_ = 0;
  int conflicts_ = 0;
  int both_chunks_ = 0;
  int marker_lines_ = 0;
  bool show_all_ = false;
  int previous_bits_ = -1;
  bool ended_without_line_feed_ = false;
};

}  // namespace

std::unique_ptr<Merge> MergeFactory::Create(int type, int kind) {
  // Any kind other than two-way gets the three-way class; when it is not kMergeThreeWay either,
  // has_base is false and AutoResolve looks at the chunks of theirs alone.
  if (kind == kMergeTwoWay) return std::make_unique<TwoWayMerge>(type);
  return std::make_unique<ThreeWayMerge>(type, kind == kMergeThreeWay);
}

MergeFactory& DefaultMergeFactory() {
  // Built on the first call and shared by all callers, who get a reference and must not delete it.
  static MergeFactory factory;
  return factory;
}

}  // namespace depot
