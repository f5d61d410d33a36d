// The object text reader: a scanner of the object text's tokens and a
// parser of its grammar that keeps the objects it is reading on a stack of
// its own (no recursion: nesting costs heap, never the C++ stack).
//
// Tokens (longest match): words (a letter or "_", then letters, digits and
// "_#$<>"), integers, reals, complex numbers ("1.5+I2", "3 - I 4"), texts
// between double quotes (a backslash escapes the next character) and single
// characters. The parser knows at every point what it expects: a class name
// where an object starts, a field name of the innermost object where a field
// starts, a unit name as the value of a unit field.
//
// Every object the reader creates belongs to it until the field that holds
// it is complete (or it is answered as the top-level object); on any error
// the reader deletes what it still holds, so a failed read leaks nothing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "data/userfiles.h"
#include "data/cparse.h"
#include "data/stderror.h"
#include "div/io_object.h"
#include "div/io_object_text.h"

namespace {

// Words, numbers and texts longer than this are refused ("Token too long.").
constexpr size_t kMaxToken = 2047;
constexpr size_t kMaxText = 2046;
// The parser's stack holds at most this many entries ("parser stack
// overflow" past it). The entries are those an LALR parser of the grammar
// holds: its start, three for each open object (its name, its creation and
// "{"), and for the field being read one for the fields before it (when there
// are any), two for its name and "=", one for a list's "[" and two for the
// elements before the current one with their ",". Nesting is what fills the
// stack: a chain of nested object fields holds 2,000 levels.
constexpr int kMaxStackEntries = 10000;

enum class Tok { end, word, integer, real, complex, text, character };

struct Token {
  Tok kind = Tok::end;
  char character = 0;
  std::string text;  // a word, a number's text, or a text's value (unescaped)
  std::complex<double> complex;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void parseError(const char* message) {
  std::printf("%s\n", message);
  std::fflush(stdout);
  TR2L_RAISE(message);
}

class Scanner {
 public:
  Scanner(const char* text, size_t length) : p_(text), end_(text + length) {}
  Token next();

 private:
  size_t left(const char* at) const { return static_cast<size_t>(end_ - at); }
  // Digits (with an optional point and digits, or a point and digits) and an
  // optional exponent from at; answers the end, or at when nothing matched.
  const char* unsignedNumber(const char* at, bool& isReal) const;
  const char* exponent(const char* at) const;
  bool nanAt(const char* at) const;
  // The length of the line end at at (a line feed, or a carriage return and
  // line feed), 0 when none starts there.
  size_t lineEndAt(const char* at) const;
  // A complex continuation (blanks, sign, blanks, "I", blanks, magnitude)
  // after a real part that ends at at; answers its end, or null.
  const char* complexTail(const char* at, bool& negative, const char*& magnitude) const;
  Token number(const char* start, const char* realEnd, Tok kind);
  Token text();
  Token single(char c);

  const char* p_;
  const char* end_;
};

const char* Scanner::exponent(const char* at) const {
  if (at >= end_ || (*at != 'e' && *at != 'E')) return at;
  const char* q = at + 1;
  if (q < end_ && (*q == '+' || *q == '-')) ++q;
  if (q >= end_ || !isDigit(*q)) return at;
  while (q < end_ && isDigit(*q)) ++q;
  return q;
}

const char* Scanner::unsignedNumber(const char* at, bool& isReal) const {
  const char* q = at;
  while (q < end_ && isDigit(*q)) ++q;
  bool digits = q > at;
  isReal = false;
  if (q < end_ && *q == '.') {
    const char* fraction = q + 1;
    while (fraction < end_ && isDigit(*fraction)) ++fraction;
    if (digits || fraction > q + 1) {
      q = fraction;
      isReal = true;
    }
  }
  if (q == at) return at;
  const char* withExponent = exponent(q);
  if (withExponent != q) isReal = true;
  return withExponent;
}

bool Scanner::nanAt(const char* at) const {
  return left(at) >= 3 && std::memcmp(at, "nan", 3) == 0 && (left(at) == 3 || !ioWordChar(at[3]));
}

const char* Scanner::complexTail(const char* at, bool& negative, const char*& magnitude) const {
  const char* q = at;
  while (q < end_ && *q == ' ') ++q;
  if (q >= end_ || (*q != '+' && *q != '-')) return nullptr;
  negative = *q == '-';
  ++q;
  while (q < end_ && *q == ' ') ++q;
  if (q >= end_ || *q != 'I') return nullptr;
  ++q;
  while (q < end_ && *q == ' ') ++q;
  magnitude = q;
  if (nanAt(q)) return q + 3;
  bool isReal = false;
  const char* stop = unsignedNumber(q, isReal);
  return stop == q ? nullptr : stop;
}

Token Scanner::number(const char* start, const char* realEnd, Tok kind) {
  Token token;
  token.kind = kind;
  bool negative = false;
  const char* magnitude = nullptr;
  const char* stop = realEnd;
  if (const char* tail = complexTail(realEnd, negative, magnitude)) {
    token.kind = Tok::complex;
    stop = tail;
  }
  if (static_cast<size_t>(stop - start) > kMaxToken) parseError("Token too long.");
  token.text.assign(start, stop);
  if (token.kind == Tok::complex) {
    std::string realText(start, realEnd), imagText(magnitude, stop);
    double imag = tr2lStrToD(imagText.c_str());
    token.complex = {tr2lStrToD(realText.c_str()), negative ? -imag : imag};
  }
  p_ = stop;
  return token;
}

size_t Scanner::lineEndAt(const char* at) const {
  if (at < end_ && *at == '\n') return 1;
  if (left(at) >= 2 && at[0] == '\r' && at[1] == '\n') return 2;
  return 0;
}

// The limit counts the characters of the text as written, a line end as one
// whatever its form, so that a file reads alike with either line end.
Token Scanner::text() {
  const char* q = p_ + 1;
  std::string value;
  size_t written = 0;
  while (q < end_ && *q != '"') {
    if (size_t n = lineEndAt(q)) {
      value += '\n';
      q += n;
      written += 1;
    } else if (*q == '\\') {
      // A backslash at the end of a line or of the input escapes nothing.
      if (q + 1 >= end_ || lineEndAt(q + 1) > 0) return single('"');
      // Escaped quotes and backslashes lose their backslash; any other pair
      // stays as it stands (texts of older files keep their backslashes).
      if (q[1] != '"' && q[1] != '\\') value += '\\';
      value += q[1];
      q += 2;
      written += 2;
    } else {
      value += *q++;
      written += 1;
    }
    if (written > kMaxText) parseError("Token too long.");
  }
  if (q >= end_) return single('"');
  Token token;
  token.kind = Tok::text;
  token.text = std::move(value);
  p_ = q + 1;
  return token;
}

Token Scanner::single(char c) {
  Token token;
  token.kind = Tok::character;
  token.character = c;
  ++p_;
  return token;
}

Token Scanner::next() {
  while (p_ < end_ && isBlank(*p_)) ++p_;
  if (p_ >= end_) return Token();
  char c = *p_;
  if (c == '"') return text();
  if (ioWordStart(c)) {
    if (nanAt(p_)) return number(p_, p_ + 3, Tok::word);
    size_t n = ioWordLength(p_, left(p_));
    if (n > kMaxToken) parseError("Token too long.");
    Token token;
    token.kind = Tok::word;
    token.text.assign(p_, n);
    p_ += n;
    return token;
  }
  const char* digits = c == '-' ? p_ + 1 : p_;
  bool isReal = false;
  const char* stop = digits < end_ ? unsignedNumber(digits, isReal) : digits;
  if (stop != digits) return number(p_, stop, isReal ? Tok::real : Tok::integer);
  return single(c);
}

// ---------------------------------------------------------------------------

// One parsed value of a field, held until the field's ";".
struct FieldValue {
  int64_t integer = 0;
  double real = 0.0;
  std::complex<double> complex;
  shapePoint point;
  VectFld vector;
  std::string text;
  IO_Object* object = nullptr;
  std::vector<int64_t> integers;
  std::vector<double> reals;
  std::vector<std::complex<double>> complexes;
  std::vector<shapePoint> points;
  std::vector<VectFld> vectors;
  std::vector<std::string> texts;
  std::vector<IO_Object*> objects;  // null for a dropped element
};

// An object being read: its declared fields, which of them this read has put
// objects into, and the field whose value (an object or a list of objects)
// is being read, with what was read of it so far.
struct OpenObject {
  IO_Object* object = nullptr;
  std::unique_ptr<Parse_IO_Object> tags;
  std::vector<bool> stored;  // stored[i]: this read has put objects into the member of tag i
  bool fieldsBefore = false;  // a field of this object was read before the open one
  uint32_t field = 0;
  std::unique_ptr<FieldValue> value;  // objects in it stay held until they are stored
  int entries = 0;  // the parser's stack entries up to and including this object's "{"
};

class ObjectTextReader {
 public:
  ObjectTextReader(const char* text, size_t length) : scanner_(text, length) {}
  ~ObjectTextReader() { releaseHeld(); }

  // The top object; with wholeText, anything after it is a syntax error.
  IO_Object* read(bool wholeText = true);

 private:
  Token& look() {
    if (!hasLook_) {
      look_ = scanner_.next();
      hasLook_ = true;
    }
    return look_;
  }
  Token take() {
    look();
    hasLook_ = false;
    return std::move(look_);
  }
  bool atCharacter(char c) { return look().kind == Tok::character && look_.character == c; }
  void expect(char c) {
    if (!atCharacter(c)) parseError("syntax error");
    take();
  }

  // One object with everything nested in it.
  IO_Object* objectTree();
  // Opens the object that starts at the current token above the open ones.
  void beginObject(std::vector<OpenObject>& open);
  // Reads a field of the innermost open object up to its value; true when
  // that value is an object (or the first object of a list), which the
  // caller opens next. Any other field is read to its end.
  bool beginField(OpenObject& o);
  // Reads the closing brace; the object, or null when it lacks a required field.
  IO_Object* endObject(OpenObject& o);
  // Gives a finished object to the field of o that waits for it; true when
  // another object of its list follows.
  bool deliver(OpenObject& o, IO_Object* finished);
  void endField(OpenObject& o);
  static int stackEntries(const OpenObject& o);
  void plainValue(uint32_t kind, FieldValue& v);
  static IO_Object* createObject(const std::string& name);
  void callFieldRead(IO_Object* object, Parse_IO_Object& tags, const IO_Object_Tag& tag);
  void storeField(IO_Object_Tag& tag, FieldValue& v, std::vector<bool>& stored, uint32_t index);
  template <class Element>
  void list(Element element);

  int64_t integer();
  // A key (ioULong): 0 to 4294967295, anything else refused with its text,
  // since a wrapped key would give two texts one key.
  int64_t key();
  double real();
  std::complex<double> number();
  shapePoint point();
  VectFld vector();
  std::string text();

  void store(IO_Object_Tag& tag, FieldValue& v);
  void storeObject(IO_Object_Tag& tag, FieldValue& v, bool replacesOwn);
  void storeObjects(IO_Object_Tag& tag, FieldValue& v, bool replacesOwn);

  void hold(IO_Object* object) { held_.push_back(object); }
  void letGo(IO_Object* object);
  void drop(IO_Object* object);
  void releaseHeld();

  Scanner scanner_;
  Token look_;
  bool hasLook_ = false;
  std::vector<IO_Object*> held_;  // created objects that no member holds yet
};

IO_Object* ObjectTextReader::read(bool wholeText) {
  IO_Object* top = objectTree();
  if (wholeText && look().kind != Tok::end) parseError("syntax error");
  letGo(top);
  return top;
}

// The open objects lie on a stack of this loop, innermost last: a field
// whose value is an object opens it above its own, and the finished object
// goes back to that field.
IO_Object* ObjectTextReader::objectTree() {
  std::vector<OpenObject> open;
  beginObject(open);
  for (;;) {
    if (look().kind == Tok::word) {
      if (beginField(open.back())) beginObject(open);
      continue;
    }
    IO_Object* finished = endObject(open.back());
    open.pop_back();
    if (open.empty()) return finished;
    if (deliver(open.back(), finished)) beginObject(open);
  }
}

// The entries an object nested in the open field of o starts from.
int ObjectTextReader::stackEntries(const OpenObject& o) {
  int entries = o.entries + (o.fieldsBefore ? 1 : 0) + 2;
  if (o.tags->tags[o.field].kind == ioObjectArray) entries += o.value->objects.empty() ? 1 : 3;
  return entries;
}

void ObjectTextReader::beginObject(std::vector<OpenObject>& open) {
  if (look().kind != Tok::word) parseError("syntax error");
  const int entries = (open.empty() ? 1 : stackEntries(open.back())) + 3;
  if (entries > kMaxStackEntries) parseError("parser stack overflow");
  IO_Object* created = createObject(take().text);
  hold(created);
  OpenObject& o = open.emplace_back();
  o.object = created;
  o.entries = entries;
  o.tags = std::make_unique<Parse_IO_Object>(0);
  created->beginRead();
  created->declareTags(*o.tags);
  o.tags->resetTags();
  o.stored.assign(o.tags->tags.count(), false);
  expect('{');
}

IO_Object* ObjectTextReader::endObject(OpenObject& o) {
  expect('}');
  o.object->endRead();
  for (uint32_t i = 0; i < o.tags->tags.count(); ++i) {
    if (o.tags->tags[i].required && !o.tags->tags[i].read) {
      drop(o.object);
      return nullptr;
    }
  }
  return o.object;
}

IO_Object* ObjectTextReader::createObject(const std::string& name) {
  IO_Object* created = IO_Object::create(strLabelSize<2048>(name.c_str()).c_str(), "");
  if (!created) TR2L_RAISE("Unknown object.");
  return created;
}

void ObjectTextReader::callFieldRead(IO_Object* object, Parse_IO_Object& tags, const IO_Object_Tag& tag) {
  strLabelSize<2048> name(tag.name.c_str());
  if (object->fieldRead(tags, name.c_str()) != 0) parseError("Error in file");
}

void ObjectTextReader::storeField(IO_Object_Tag& tag, FieldValue& v, std::vector<bool>& stored, uint32_t index) {
  if (tag.kind == ioObject) {
    storeObject(tag, v, stored[index]);
    stored[index] = true;
  } else if (tag.kind == ioObjectArray) {
    storeObjects(tag, v, stored[index]);
    stored[index] = true;
  } else {
    store(tag, v);
  }
}

bool ObjectTextReader::beginField(OpenObject& o) {
  const std::string name = take().text;
  Parse_IO_Object& tags = *o.tags;
  uint32_t index = 0;
  while (index < tags.tags.count() && std::strcmp(tags.tags[index].name.c_str(), name.c_str()) != 0) ++index;
  if (index == tags.tags.count()) parseError("syntax error");  // not a field of this object
  const uint32_t kind = tags.tags[index].kind;
  if (kind < ioInt || kind > ioText) TR2L_RAISE("Unknown type.\n");
  tags.tags[index].read = true;
  expect('=');
  o.field = index;
  o.value = std::make_unique<FieldValue>();
  if (kind == ioObject) return true;
  if (kind == ioObjectArray) {
    expect('[');
    if (!atCharacter(']')) return true;
    take();
  } else {
    plainValue(kind, *o.value);
  }
  endField(o);
  return false;
}

bool ObjectTextReader::deliver(OpenObject& o, IO_Object* finished) {
  if (o.tags->tags[o.field].kind == ioObject) {
    o.value->object = finished;
  } else {
    o.value->objects.push_back(finished);
    if (!atCharacter(']')) {
      expect(',');
      return true;
    }
    take();
  }
  endField(o);
  return false;
}

void ObjectTextReader::endField(OpenObject& o) {
  expect(';');
  IO_Object_Tag& tag = o.tags->tags[o.field];
  storeField(tag, *o.value, o.stored, o.field);
  o.value.reset();
  callFieldRead(o.object, *o.tags, tag);
  o.fieldsBefore = true;
}

template <class Element>
void ObjectTextReader::list(Element element) {
  expect('[');
  if (atCharacter(']')) {
    take();
    return;
  }
  for (;;) {
    element();
    if (atCharacter(']')) break;
    expect(',');
  }
  take();
}

void ObjectTextReader::plainValue(uint32_t kind, FieldValue& v) {
  switch (kind) {
    case ioInt: case ioUnsigned: v.integer = integer(); break;
    case ioULong: v.integer = key(); break;
    case ioDouble: v.real = real(); break;
    case ioComplex: v.complex = number(); break;
    case ioPoint: v.point = point(); break;
    case ioVectFld: v.vector = vector(); break;
    case ioText: v.text = text(); break;
    case ioUnit:  // a one-word name bare, any other between double quotes
      if (look().kind != Tok::word && look().kind != Tok::text) parseError("syntax error");
      v.text = take().text;
      break;
    case ioIntArray: case ioUnsignedArray:
      list([&] { v.integers.push_back(integer()); });
      break;
    case ioULongArray: list([&] { v.integers.push_back(key()); }); break;
    case ioDoubleArray: list([&] { v.reals.push_back(real()); }); break;
    case ioComplexArray: list([&] { v.complexes.push_back(number()); }); break;
    case ioPointArray: list([&] { v.points.push_back(point()); }); break;
    case ioVectFldArray: list([&] { v.vectors.push_back(vector()); }); break;
    case ioTextArray: list([&] { v.texts.push_back(text()); }); break;
    default: TR2L_RAISE("Unknown type.\n");
  }
}

int64_t ObjectTextReader::integer() {
  if (look().kind != Tok::integer) parseError("syntax error");
  std::string text = take().text;
  int64_t value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) value = text[0] == '-' ? INT64_MIN : INT64_MAX;
  return value;
}

int64_t ObjectTextReader::key() {
  if (look().kind != Tok::integer) parseError("syntax error");
  const std::string text = look_.text;
  const int64_t value = integer();
  if (value < 0 || value > int64_t{UINT32_MAX}) parseError(("Key out of range: " + text).c_str());
  return value;
}

double ObjectTextReader::real() {
  Tok kind = look().kind;
  if (kind == Tok::word && look_.text == "nan") {
    take();
    return std::nan("");
  }
  if (kind != Tok::integer && kind != Tok::real) parseError("syntax error");
  return tr2lStrToD(take().text.c_str());
}

std::complex<double> ObjectTextReader::number() {
  if (look().kind == Tok::complex) return take().complex;
  return {real(), 0.0};
}

shapePoint ObjectTextReader::point() {
  shapePoint p;
  expect('(');
  p.x = real();
  expect(',');
  p.y = real();
  expect(')');
  return p;
}

VectFld ObjectTextReader::vector() {
  VectFld f;
  expect('^');
  expect('(');
  for (int i = 0; i < 6; ++i) {
    if (i > 0) expect(',');
    f[i] = number();
  }
  expect(')');
  return f;
}

std::string ObjectTextReader::text() {
  if (look().kind != Tok::text) parseError("syntax error");
  return take().text;
}

template <class T, class S, class Convert>
void replaceArray(void* member, const std::vector<S>& values, Convert convert) {
  auto& array = *static_cast<ccVarArray<T>*>(member);
  array.clear();
  for (const S& value : values) array.append(convert(value));
}

void ObjectTextReader::store(IO_Object_Tag& tag, FieldValue& v) {
  if (tag.kind == ioText) {
    if (tag.reader) tag.reader(tag.owner, tag.name.c_str(), v.text.c_str(), tag.data);
    return;
  }
  if (!tag.member) return;
  auto same = [](const auto& x) { return x; };
  auto wrap32 = [](int64_t x) { return static_cast<uint32_t>(static_cast<uint64_t>(x)); };
  switch (tag.kind) {
    case ioInt: *tag.target<int32_t>() = static_cast<int32_t>(wrap32(v.integer)); break;
    case ioUnsigned: case ioULong: *tag.target<uint32_t>() = wrap32(v.integer); break;
    case ioDouble: *tag.target<double>() = v.real; break;
    case ioComplex: *tag.target<std::complex<double>>() = v.complex; break;
    case ioPoint: *tag.target<shapePoint>() = v.point; break;
    case ioVectFld: *tag.target<VectFld>() = v.vector; break;
    case ioUnit: ioSetUnit(tag.member, btUnitStore::instance().kindOf(v.text.c_str())); break;
    case ioIntArray:
      replaceArray<int32_t>(tag.member, v.integers, [&](int64_t x) { return static_cast<int32_t>(wrap32(x)); });
      break;
    case ioUnsignedArray: case ioULongArray: replaceArray<uint32_t>(tag.member, v.integers, wrap32); break;
    case ioDoubleArray: replaceArray<double>(tag.member, v.reals, same); break;
    case ioComplexArray: replaceArray<std::complex<double>>(tag.member, v.complexes, same); break;
    case ioPointArray: replaceArray<shapePoint>(tag.member, v.points, same); break;
    case ioVectFldArray: replaceArray<VectFld>(tag.member, v.vectors, same); break;
    case ioTextArray:
      replaceArray<strLabelSize<768>>(tag.member, v.texts, [](const std::string& t) { return strLabelSize<768>(t.c_str()); });
      break;
    default: break;
  }
}

// A nested object goes into its member; null (dropped) clears the field's
// read flag. An object this read stored in the member before (a repeated
// field) is deleted.
void ObjectTextReader::storeObject(IO_Object_Tag& tag, FieldValue& v, bool replacesOwn) {
  IO_Object* object = std::exchange(v.object, nullptr);
  if (!object) tag.read = false;
  if (!tag.member) {
    drop(object);
    return;
  }
  IO_Object*& member = *tag.target<IO_Object*>();
  if (replacesOwn && member != object) delete member;
  letGo(object);
  member = object;
}

// An object list goes into its member when every element was read; one
// dropped element clears the field's read flag, and the whole list is
// deleted, leaving the member empty. Objects this read stored in the member
// before (a repeated field) are deleted.
void ObjectTextReader::storeObjects(IO_Object_Tag& tag, FieldValue& v, bool replacesOwn) {
  std::vector<IO_Object*> objects = std::move(v.objects);
  bool complete = std::find(objects.begin(), objects.end(), nullptr) == objects.end();
  auto* array = tag.target<ccVarArray<IO_Object*>>();
  if (array && replacesOwn) {
    for (IO_Object* old : *array) delete old;
  }
  if (array) array->clear();
  if (!complete) tag.read = false;
  if (complete && array) {
    // The elements are the newest held objects: let go from the last, so each
    // is found at once (long lists would otherwise cost n^2 / 2 look-ups).
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) letGo(*it);
    for (IO_Object* object : objects) array->append(object);
    return;
  }
  for (IO_Object* object : objects) drop(object);
}

void ObjectTextReader::letGo(IO_Object* object) {
  if (!object) return;
  auto it = std::find(held_.rbegin(), held_.rend(), object);
  if (it != held_.rend()) held_.erase(std::next(it).base());
}

void ObjectTextReader::drop(IO_Object* object) {
  if (!object) return;
  letGo(object);
  delete object;
}

void ObjectTextReader::releaseHeld() {
  while (!held_.empty()) {
    IO_Object* object = held_.back();
    held_.pop_back();
    delete object;
  }
}

}  // namespace

IO_Object* Parse_IO_Object::readText(const char* text, size_t length) {
  ObjectTextReader reader(text ? text : "", text ? length : 0);
  return reader.read();
}

lom::ReadResult Parse_IO_Object::fileText(const char* path, std::string& text) {
  char expanded[userPathSize];
  expandUserPath(path, expanded, sizeof expanded);
  if (expanded[0] == '\0') return lom::ReadResult::cannotOpen;
  return lom::ReadRegularFile(expanded, maxFileBytes, text);
}

namespace {

// The whole object file at path; raises when it cannot be read.
std::string objectFileText(const char* path) {
  std::string text;
  // What cannot be opened as an object file (missing, a folder, a FIFO, a
  // device) does not exist as one.
  switch (Parse_IO_Object::fileText(path, text)) {
    case lom::ReadResult::ok: break;
    case lom::ReadResult::cannotOpen:
    case lom::ReadResult::notRegular: TR2L_RAISE("File does not exist.\n");
    case lom::ReadResult::tooLarge:
      TR2L_RAISE_FORMAT("The file %s is larger than %lu bytes", path,
                        static_cast<unsigned long>(Parse_IO_Object::maxFileBytes));
    case lom::ReadResult::failed: TR2L_RAISE_FORMAT("Error reading file %s", path);
  }
  return text;
}

}  // namespace

IO_Object* Parse_IO_Object::readFile(const char* path) {
  const std::string text = objectFileText(path);
  return readText(text.data(), text.size());
}

IO_Object* Parse_IO_Object::readFirstOfFile(const char* path) {
  const std::string text = objectFileText(path);
  return readFirstOfText(text.data(), text.size());
}

IO_Object* Parse_IO_Object::readFirstOfText(const char* text, size_t length) {
  ObjectTextReader reader(text ? text : "", text ? length : 0);
  return reader.read(false);
}
