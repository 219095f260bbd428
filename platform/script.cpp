#include "platform/script.h"

#include <charconv>
#include <sstream>

#include "platform/dos/clock.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "platform/video/screen.h"

namespace platform {
namespace {

// Polls without progress after which a script counts as stalled: 10 minutes of the
// virtual clock, far beyond any wait of the program, yet quick to reach headless.
constexpr uint64_t kStallPolls = 600000;

// Polls a shot waits for the screen to settle before it is taken all the same (a screen that
// changes at every poll, such as a running animation, never settles).
constexpr uint64_t kSettlePolls = 10000;

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> w;
  std::istringstream in{std::string(line)};
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

bool ToUnsigned(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& out) {
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseButtons(const std::vector<std::string>& w, size_t at, uint16_t& buttons) {
  if (w.size() <= at) {
    buttons = 1;
    return true;
  }
  if (w.size() > at + 1) return false;
  if (w[at] == "left")
    buttons = 1;
  else if (w[at] == "right")
    buttons = 2;
  else if (w[at] == "both")
    buttons = 3;
  else
    return false;
  return true;
}

// Parses one non-blank, non-comment line; the reason in error when it is bad.
bool ParseLine(std::string_view raw, ScriptCommand& c, std::string& error) {
  std::string_view line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  c.text = std::string(line);
  auto w = Words(line);
  const std::string& cmd = w[0];
  uint64_t n = 0;
  auto point = [&](size_t at) {
    uint64_t x = 0, y = 0;
    if (w.size() <= at + 1 || !ToUnsigned(w[at], 0, 639, x) || !ToUnsigned(w[at + 1], 0, 479, y))
      return false;
    c.x = static_cast<int>(x);
    c.y = static_cast<int>(y);
    return true;
  };
  if (cmd == "type") {
    // The rest of the line after "type " exactly, spaces included.
    size_t start = line.find("type") + 4;
    if (start < line.size() && line[start] == ' ') ++start;
    std::string_view text = line.substr(start < line.size() ? start : line.size());
    if (text.empty()) return error = "type needs text", false;
    c.kind = ScriptCommand::Kind::Keys;
    for (char ch : text) {
      auto k = StrokeOfChar(ch, false);
      if (!k) return error = "type takes printable ASCII only", false;
      c.keys.push_back(*k);
    }
    return true;
  }
  if (cmd == "key") {
    if (w.size() < 2 || w.size() > 3) return error = "key NAME [N]", false;
    auto k = StrokeOfKeyName(w[1]);
    if (!k)
      return error = "unknown key name '" + w[1] + "'; the names are " + KeyNamesText(), false;
    uint64_t times = 1;
    if (w.size() == 3 && !ToUnsigned(w[2], 1, 10000, times))
      return error = "key count must be 1..10000", false;
    c.kind = ScriptCommand::Kind::Keys;
    c.keys.assign(times, *k);
    return true;
  }
  if (cmd == "code" || cmd == "ext") {
    if (w.size() != 2 || !ToUnsigned(w[1], cmd == "code" ? 1 : 0, 255, n))
      return error = cmd + (cmd == "code" ? " N (1..255)" : " N (0..255)"), false;
    c.kind = ScriptCommand::Kind::RawKey;
    auto b = static_cast<uint8_t>(n);
    c.keys.push_back(cmd == "code" ? KeyStroke{b, 0} : KeyStroke{0, b});
    return true;
  }
  if (cmd == "click" || cmd == "hold") {
    c.kind = ScriptCommand::Kind::Press;
    if (!point(1)) return error = cmd + " X Y: X 0..639, Y 0..479", false;
    size_t at = 3;
    if (cmd == "hold") {
      if (w.size() < 4 || !ToUnsigned(w[3], 1, 100000, n)) return error = "hold X Y N", false;
      c.reads = static_cast<unsigned>(n);
      at = 4;
    }
    if (!ParseButtons(w, at, c.buttons)) return error = "buttons are left, right or both", false;
    return true;
  }
  if (cmd == "move") {
    c.kind = ScriptCommand::Kind::Move;
    if (w.size() != 3 || !point(1)) return error = "move X Y: X 0..639, Y 0..479", false;
    return true;
  }
  if (cmd == "caps") {
    c.kind = ScriptCommand::Kind::Caps;
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return error = "caps on|off", false;
    c.on = w[1] == "on";
    return true;
  }
  if (cmd == "insert") {
    c.kind = ScriptCommand::Kind::Insert;
    if (w.size() < 2 || w.size() > 3) return error = "insert X [SOURCE]", false;
    std::string d = w[1];
    if (!d.empty() && d.back() == ':') d.pop_back();
    if (d.size() != 1 || !std::isalpha(static_cast<unsigned char>(d[0])) || d == "C" || d == "c")
      return error = "insert needs a drive letter other than C", false;
    c.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
    if (w.size() == 3) {
      c.source = ParseDisketteSource(w[2]);
      if (!c.source) return error = "insert: empty source", false;
    }
    return true;
  }
  if (cmd == "wait") {
    c.kind = ScriptCommand::Kind::Wait;
    if (w.size() != 2 || !ToUnsigned(w[1], 0, 86400000, n)) return error = "wait MS", false;
    c.ms = n;
    return true;
  }
  if (cmd == "shot") {
    c.kind = ScriptCommand::Kind::Shot;
    size_t start = line.find("shot") + 4;
    while (start < line.size() && line[start] == ' ') ++start;
    c.file = std::string(line.substr(start < line.size() ? start : line.size()));
    while (!c.file.empty() && c.file.back() == ' ') c.file.pop_back();
    if (c.file.empty()) return error = "shot FILE", false;
    return true;
  }
  return error = "unknown command '" + cmd + "'", false;
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  int lineNo = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    auto words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    ScriptCommand c;
    c.line = lineNo;
    std::string why;
    if (!ParseLine(line, c, why)) {
      error = std::to_string(lineNo) + ": " + why;
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

ScriptFeeder::ScriptFeeder(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

const ScriptCommand* ScriptFeeder::Current() const { return current_; }

std::string ScriptFeeder::TakeError() { return std::exchange(error_, {}); }

// True when the current command's input has been consumed: its keys read, or its click seen,
// released and seen released, so that the program has finished handling it when the next
// command comes (a shot then shows the screen the click led to, and two clicks never merge).
bool ScriptFeeder::Idle() const {
  if (keyPos_ < keys_.size()) return false;
  if (!TheKeyBuffer().Empty() || ExtendedScanPending()) return false;
  return readsLeft_ == 0 && upSeen_;
}

void ScriptFeeder::Take(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Keys:
    case K::RawKey:
      keys_ = c.keys;
      keyPos_ = 0;
      keysRaw_ = c.kind == K::RawKey;
      break;
    case K::Press: {
      auto& m = TheMouseHardware();
      m.x = c.x;
      m.y = c.y;
      m.buttons = c.buttons;
      readsLeft_ = c.reads;
      upSeen_ = false;
      break;
    }
    case K::Move:
      TheMouseHardware().x = c.x;
      TheMouseHardware().y = c.y;
      break;
    case K::Caps:
      if (c.on)
        BiosKeyboardFlags() |= kCapsLockFlag;
      else
        BiosKeyboardFlags() &= static_cast<uint8_t>(~kCapsLockFlag);
      break;
    case K::Insert:
      TheDiskettes().Insert(c.drive, c.source);
      break;
    case K::Wait:
      TheClock().Advance(c.ms);
      break;
    case K::Shot: {
      std::string why;
      if (!WriteScreenPng(c.file, why)) error_ = "line " + std::to_string(c.line) + ": " + why;
      break;
    }
  }
}

ScriptFeeder::Status ScriptFeeder::OnPoll() {
  // A shot is taken only once the screen is as the program left it: at a poll that finds it
  // unchanged since the previous poll.
  const uint64_t generation = TheScreen().generation();
  const bool settled = polled_ && generation == lastGeneration_;
  lastGeneration_ = generation;
  polled_ = true;
  for (;;) {
    if (keyPos_ < keys_.size()) {
      // One stroke at a time: the next goes in once the previous one has been read.
      if (TheKeyBuffer().Empty() && !ExtendedScanPending()) {
        if (keysRaw_)
          TheKeyBuffer().Push(keys_[keyPos_]);
        else
          PressKey(keys_[keyPos_]);
        ++keyPos_;
        pollsWithoutProgress_ = 0;
      }
      break;
    }
    if (!Idle()) break;
    if (next_ >= commands_.size()) {
      current_ = nullptr;
      return Status::Ended;
    }
    const ScriptCommand& c = commands_[next_];
    if (c.kind == ScriptCommand::Kind::Shot && !settled && ++unsettledPolls_ < kSettlePolls) break;
    unsettledPolls_ = 0;
    ++next_;
    current_ = &c;
    pollsWithoutProgress_ = 0;
    Take(c);
  }
  if (++pollsWithoutProgress_ > kStallPolls) return Status::Stalled;
  return Status::Waiting;
}

void ScriptFeeder::OnMouseRead(uint16_t buttonsSeen) {
  if (readsLeft_ > 0 && buttonsSeen != 0) {
    pollsWithoutProgress_ = 0;
    if (--readsLeft_ == 0) TheMouseHardware().buttons = 0;
  } else if (buttonsSeen == 0 && readsLeft_ == 0) {
    upSeen_ = true;
  }
}

}  // namespace platform
