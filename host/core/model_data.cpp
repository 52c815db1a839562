/*
 * Reads model descriptions from text and, separately, lays one description out as a block of
 * bytes. ParseModelDescriptions goes line by line: what follows a model or sprite line is added to
 * the last model read, and an event to that model's last sequence. BuildModelData first works out
 * where each table starts, then allocates the zeroed bytes once and fills them through Writer.
 * Bones, attachments and the model's own frame count stay in the description and are not written
 * to the bytes.
 */
#include "host/core/model_data.h"

#include <cstring>
#include <sstream>

namespace host {

namespace {

// Record sizes in bytes. They both size the buffer and step through its tables, so each field's
// offset plus its width has to stay within its record. The event's text, 64 bytes at offset 12,
// ends exactly at 76.
constexpr int kHeaderSize = 256;
constexpr int kControllerSize = 24;
constexpr int kSequenceSize = 176;
constexpr int kEventSize = 76;
constexpr int kBodyPartSize = 76;

// Writes values at byte offsets into a vector that it neither owns nor grows. Nothing checks the
// offsets, so the vector must have its full size beforehand. Copying bytes makes alignment
// irrelevant and keeps the machine's own byte order.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Int(int at, int value) { Put(at, &value, 4); }
  void Float(int at, float value) { Put(at, &value, 4); }
  void Vector(int at, Vec3 value) {
    Float(at, value.x);
    Float(at + 4, value.y);
    Float(at + 8, value.z);
  }
  void Text(int at, const std::string& text, int size) {
    // At most size - 1 characters are copied, so the last byte keeps the zero from the buffer's
    // fill and ends the text. A label of 40 characters in a field of 32 is cut to 31.
    std::size_t length = text.size() < std::size_t(size - 1) ? text.size() : std::size_t(size - 1);
    Put(at, text.data(), int(length));
  }

 private:
  void Put(int at, const void* data, int length) {
    std::memcpy(bytes_.data() + at, data, std::size_t(length));
  }
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace

std::vector<std::uint8_t> BuildModelData(const ModelDescription& d) {
  int events = 0;
  for (const ModelSequence& sequence : d.sequences) events += int(sequence.events.size());
  // The tables stand back to back. With one controller, two sequences, three events, one body part
  // and no transitions they start at 256, 280, 632, 860 and 936, and the total is 936.
  int controllers_at = kHeaderSize;
  int sequences_at = controllers_at + int(d.controllers.size()) * kControllerSize;
  int events_at = sequences_at + int(d.sequences.size()) * kSequenceSize;
  int body_parts_at = events_at + events * kEventSize;
  int transitions_at = body_parts_at + int(d.body_parts.size()) * kBodyPartSize;
  int total = transitions_at + int(d.transitions.size());

  // The zero fill matters: fields that are not written below read as 0, and Text relies on it for
  // its terminator.
  std::vector<std::uint8_t> bytes(std::size_t(total), 0);
  Writer w(bytes);
  std::memcpy(bytes.data(), "WFMD", 4);
  w.Int(4, 1);
  w.Text(8, d.name, 64);
  w.Int(72, total);
  w.Vector(76, d.eye);
  w.Vector(88, d.mins);
  w.Vector(100, d.maxs);
  // Each table is given by a count and an offset from the start of the bytes. An empty table still
  // gets an offset, the one at which the next table starts.
  w.Int(148, int(d.controllers.size()));
  w.Int(152, controllers_at);
  w.Int(164, int(d.sequences.size()));
  w.Int(168, sequences_at);
  w.Int(204, int(d.body_parts.size()));
  w.Int(208, body_parts_at);
  // Written as given and not compared with the size of transitions, so the caller has to keep that
  // vector at width x width bytes.
  w.Int(236, d.transition_width);
  w.Int(240, transitions_at);

  for (std::size_t i = 0; i < d.controllers.size(); ++i) {
    int at = controllers_at + int(i) * kControllerSize;
    w.Int(at + 4, d.controllers[i].type);
    w.Float(at + 8, d.controllers[i].start);
    w.Float(at + 12, d.controllers[i].end);
    w.Int(at + 20, d.controllers[i].index);
  }
  // Runs on through all sequences, because their events share one table. If the first sequence has
  // two events, those of the second start 152 bytes into it.
  int event_at = events_at;
  for (std::size_t i = 0; i < d.sequences.size(); ++i) {
    const ModelSequence& s = d.sequences[i];
    int at = sequences_at + int(i) * kSequenceSize;
    w.Text(at, s.label, 32);
    w.Float(at + 32, s.fps);
    w.Int(at + 36, s.loops ? 1 : 0);
    w.Int(at + 40, s.activity);
    w.Int(at + 44, s.weight);
    w.Int(at + 48, int(s.events.size()));
    // Taken before this sequence's events are written, so it marks the first of them. Without
    // events it is where the next sequence's start, and the count of 0 tells that none belong
    // here.
    w.Int(at + 52, event_at);
    w.Int(at + 56, s.frames);
    w.Vector(at + 76, s.movement);
    w.Vector(at + 96, s.box_mins);
    w.Vector(at + 108, s.box_maxs);
    // Three arrays of two values each, so the second pass writes at 132, 140 and 148.
    for (int b = 0; b < 2; ++b) {
      w.Int(at + 128 + 4 * b, s.blend_type[b]);
      w.Float(at + 136 + 4 * b, s.blend_start[b]);
      w.Float(at + 144 + 4 * b, s.blend_end[b]);
    }
    w.Int(at + 160, s.entry_node);
    w.Int(at + 164, s.exit_node);
    w.Int(at + 168, s.node_flags);
    for (const ModelEvent& e : s.events) {
      w.Int(event_at, e.frame);
      w.Int(event_at + 4, e.event);
      w.Text(event_at + 12, e.options, 64);
      event_at += kEventSize;
    }
  }
  for (std::size_t i = 0; i < d.body_parts.size(); ++i) {
    int at = body_parts_at + int(i) * kBodyPartSize;
    w.Int(at + 64, d.body_parts[i].models);
    w.Int(at + 68, d.body_parts[i].base);
  }
  // The data pointer of an empty vector may be null, which memcpy does not allow even for a length
  // of 0.
  if (!d.transitions.empty()) {
    std::memcpy(bytes.data() + transitions_at, d.transitions.data(), d.transitions.size());
  }
  return bytes;
}

namespace {

bool ReadVector(std::istringstream& in, Vec3& out) { return bool(in >> out.x >> out.y >> out.z); }

// The negative result for another axis cannot be mistaken for rotation bits, and the caller tests
// for it.
int AxisBits(const std::string& axis) {
  if (axis == "x") return 0x08;
  if (axis == "y") return 0x10;
  if (axis == "z") return 0x20;
  return -1;
}

}  // namespace

// error is written only on failure, so a caller who judges by it must pass it in empty. On failure
// the models read so far are returned as a copy, the last one possibly without its later lines.
std::vector<ModelDescription> ParseModelDescriptions(const std::string& text, std::string& error) {
  std::vector<ModelDescription> models;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return models;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Reading by words skips leading blanks, so indentation means nothing and only the order of
    // lines ties them to a model.
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "model" || word == "sprite") {
      ModelDescription model;
      if (!(in >> model.name)) return fail("a " + word + " needs a name");
      std::string key;
      while (in >> key) {
        // A "frames" without a readable number also falls through to the error.
        if (key == "frames" && in >> model.frames) continue;
        return fail("unexpected '" + key + "'");
      }
      models.push_back(std::move(model));
      continue;
    }
    if (models.empty()) return fail("'" + word + "' before any model");
    ModelDescription& model = models.back();
    if (word == "eye") {
      if (!ReadVector(in, model.eye)) return fail("eye needs three numbers");
    } else if (word == "box") {
      if (!ReadVector(in, model.mins) || !ReadVector(in, model.maxs)) {
        return fail("box needs six numbers");
      }
    } else if (word == "sequence") {
      ModelSequence sequence;
      if (!(in >> sequence.label)) return fail("a sequence needs a label");
      std::string key;
      // The keys may come in any order and a repeated one overwrites the earlier value. "loop"
      // takes no value, so the next word is a key again.
      while (in >> key) {
        bool ok = true;
        if (key == "fps") {
          ok = bool(in >> sequence.fps);
        } else if (key == "frames") {
          ok = bool(in >> sequence.frames);
        } else if (key == "loop") {
          sequence.loops = true;
        } else if (key == "activity") {
          ok = bool(in >> sequence.activity);
        } else if (key == "weight") {
          ok = bool(in >> sequence.weight);
        } else if (key == "move") {
          ok = ReadVector(in, sequence.movement);
        } else if (key == "box") {
          ok = ReadVector(in, sequence.box_mins) && ReadVector(in, sequence.box_maxs);
        } else if (key == "nodes") {
          ok = bool(in >> sequence.entry_node >> sequence.exit_node >> sequence.node_flags);
        } else {
          return fail("unknown sequence key '" + key + "'");
        }
        if (!ok) return fail("bad value for '" + key + "'");
      }
      // Added only once every key was read, so a faulty sequence never shows up in the partial
      // result.
      model.sequences.push_back(std::move(sequence));
    } else if (word == "event") {
      if (model.sequences.empty()) return fail("an event needs a sequence before it");
      ModelEvent event;
      if (!(in >> event.frame >> event.event)) return fail("an event needs a frame and a number");
      // The options are the rest of the line, inner blanks included. "event 5 1004
      // zombie/claw1.wav" gives frame 5, event 1004 and the path; with nothing after the number
      // they stay empty.
      std::getline(in >> std::ws, event.options);
      model.sequences.back().events.push_back(std::move(event));
    } else if (word == "controller") {
      ModelController controller;
      std::string axis;
      if (!(in >> controller.index >> axis >> controller.start >> controller.end)) {
        return fail("a controller needs an index, an axis, a start and an end");
      }
      controller.type = AxisBits(axis);
      if (controller.type < 0) return fail("a controller's axis is x, y or z");
      model.controllers.push_back(controller);
    } else if (word == "bodypart") {
      ModelBodyPart part;
      if (!(in >> part.models >> part.base)) return fail("a body part needs a count and a base");
      model.body_parts.push_back(part);
    } else if (word == "attachment" || word == "bone") {
      // The order of the lines gives the index: a model's first bone is 0, and attachments are
      // counted apart from bones.
      Vec3 offset;
      if (!ReadVector(in, offset)) return fail(word + " needs three numbers");
      (word == "bone" ? model.bones : model.attachments).push_back(offset);
    } else {
      return fail("unknown word '" + word + "'");
    }
  }
  return models;
}

}  // namespace host
