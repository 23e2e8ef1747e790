// The studio's trace: one JSON line per outside call the players and the card receive.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sim {

// A JSON true or false, kept apart so that numbers never turn into flags.
struct TraceFlag {
  bool value = false;
};

// One field of a trace line: a name and a number, a text or a flag.
struct TraceField {
  TraceField(std::string_view fieldName, std::int64_t number) : name(fieldName), value(number) {}
  TraceField(std::string_view fieldName, std::string_view text) : name(fieldName), value(text) {}
  TraceField(std::string_view fieldName, TraceFlag flag) : name(fieldName), value(flag) {}

  std::string_view name;
  std::variant<std::int64_t, std::string_view, TraceFlag> value;
};

// A JSON object on one line, the fields in the order given, no spaces: {"card":"close"}.
std::string jsonLine(std::initializer_list<TraceField> fields);

class Trace {
 public:
  // Writes every line to `path` from now on, flushed at once, instead of keeping it in memory;
  // false when the file cannot be opened.
  bool writeTo(const std::string& path);
  // Player queries are traced only when asked for; commands always are.
  void setQueriesTraced(bool traced) { queriesTraced_ = traced; }
  bool queriesTraced() const { return queriesTraced_; }

  void write(std::initializer_list<TraceField> fields);
  // The lines traced while no file was written (the tests read them).
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::ofstream file_;
  bool queriesTraced_ = false;
};

}  // namespace sim
