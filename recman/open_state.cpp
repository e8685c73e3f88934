#include "recman/open_state.h"

#include <sodium.h>

#include <cstdint>

namespace recman {

namespace {

constexpr std::string_view kMagic = "RMOPEN1";
constexpr std::size_t kChecksumSize = 16;

class Writer {
 public:
  void Int(std::int64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  void Text(std::string_view s) {
    Int(static_cast<std::int64_t>(s.size()));
    out_.append(s);
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool Int(std::int64_t* v) {
    if (in_.size() < 8) return false;
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(in_[i]);
    *v = static_cast<std::int64_t>(u);
    in_.remove_prefix(8);
    return true;
  }
  bool Int(int* v) {
    std::int64_t w;
    if (!Int(&w) || w < INT32_MIN || w > INT32_MAX) return false;
    *v = static_cast<int>(w);
    return true;
  }
  bool Flag(bool* v) {
    std::int64_t w;
    if (!Int(&w) || (w != 0 && w != 1)) return false;
    *v = w == 1;
    return true;
  }
  bool Text(std::string* s) {
    std::int64_t n;
    if (!Int(&n) || n < 0 || static_cast<std::uint64_t>(n) > in_.size()) return false;
    s->assign(in_.substr(0, n));
    in_.remove_prefix(n);
    return true;
  }
  bool AtEnd() const { return in_.empty(); }

 private:
  std::string_view in_;
};

std::string Checksum(std::string_view body) {
  if (sodium_init() < 0) return {};
  unsigned char sum[kChecksumSize];
  crypto_generichash(sum, sizeof sum, reinterpret_cast<const unsigned char*>(body.data()),
                     body.size(), nullptr, 0);
  return std::string(reinterpret_cast<const char*>(sum), sizeof sum);
}

bool ReadHandle(Reader& r, SavedHandle* h) {
  std::int64_t position = 0;
  Currency& c = h->currency;
  if (!(r.Int(&h->file_number) && r.Text(&h->location) && r.Int(&h->file_id) &&
        r.Int(&h->mode) && r.Flag(&h->owner_accepted) && r.Int(&c.key_path) &&
        r.Flag(&c.has_position) && r.Flag(&c.record_present) && r.Int(&position) &&
        r.Int(&c.version) && r.Text(&c.sortable_key) && r.Text(&c.data)))
    return false;
  if (position < 0 || position > 0xffffffffLL) return false;
  c.position = static_cast<std::uint32_t>(position);
  return true;
}

}  // namespace

std::string EncodeSession(const SavedSession& session) {
  Writer w;
  w.out().append(kMagic);
  w.Text(session.directory);
  w.Int(static_cast<std::int64_t>(session.handles.size()));
  for (const SavedHandle& h : session.handles) {
    const Currency& c = h.currency;
    w.Int(h.file_number);
    w.Text(h.location);
    w.Int(h.file_id);
    w.Int(h.mode);
    w.Int(h.owner_accepted);
    w.Int(c.key_path);
    w.Int(c.has_position);
    w.Int(c.record_present);
    w.Int(c.position);
    w.Int(c.version);
    w.Text(c.sortable_key);
    w.Text(c.data);
  }
  std::string blob = std::move(w.out());
  blob += Checksum(blob);
  return blob;
}

bool DecodeSession(std::string_view blob, SavedSession* session) {
  if (blob.size() < kMagic.size() + kChecksumSize) return false;
  const std::string_view body = blob.substr(0, blob.size() - kChecksumSize);
  if (body.substr(0, kMagic.size()) != kMagic) return false;
  if (Checksum(body) != blob.substr(body.size())) return false;
  Reader r(body.substr(kMagic.size()));
  SavedSession read;
  std::int64_t count = 0;
  if (!r.Text(&read.directory) || !r.Int(&count) || count < 0) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    SavedHandle h;
    if (!ReadHandle(r, &h)) return false;
    read.handles.push_back(std::move(h));
  }
  if (!r.AtEnd()) return false;
  *session = std::move(read);
  return true;
}

}  // namespace recman
