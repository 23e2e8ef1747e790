// The studio's trace lines and where they go.
#include "sim/trace.h"

namespace sim {
namespace {

void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += Hex[byte >> 4];
      out += Hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

struct ValueWriter {
  std::string& out;
  void operator()(std::int64_t number) const { out += std::to_string(number); }
  void operator()(std::string_view text) const { appendQuoted(out, text); }
  void operator()(TraceFlag flag) const { out += flag.value ? "true" : "false"; }
};

}  // namespace

std::string jsonLine(std::initializer_list<TraceField> fields) {
  std::string line = "{";
  for (const TraceField& field : fields) {
    if (line.size() > 1) line += ',';
    appendQuoted(line, field.name);
    line += ':';
    std::visit(ValueWriter{line}, field.value);
  }
  line += '}';
  return line;
}

bool Trace::writeTo(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

// A trace written to a file is kept only there: the Linux program may run for hours.
void Trace::write(std::initializer_list<TraceField> fields) {
  if (!file_.is_open()) {
    lines_.push_back(jsonLine(fields));
    return;
  }
  file_ << jsonLine(fields) << '\n';
  file_.flush();
}

}  // namespace sim
