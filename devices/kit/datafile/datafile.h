#pragma once
#include <QDate>
#include <QTime>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "util/klrutil.h"

// The XML data files of the instrument models: one document per file, a root
// element named after the model, sections chosen by the engineer in the shared
// section dialog. Every model uses these pieces with its own names.
namespace devcommon {

// The load refusal for a file of another model (its wording is the program's own).
extern const char* const kWrongFileStructure;  // "Структура файа не соответствует выбранному типу прибора"

// ---- document ----------------------------------------------------------------

// Empties doc, adds the declaration (version "1.0", encoding "UTF-8") and the root.
pugi::xml_node NewDataDocument(pugi::xml_document& doc, const char* rootName);
// The document as text: four-blank indent, CR LF line ends, no byte-order mark.
// Characters XML 1.0 cannot hold are replaced in doc first.
std::string DataDocumentText(const pugi::xml_document& doc);
void ReplaceCharsXmlCannotHold(pugi::xml_node node);
// While one lives, the fields whose text a save on this thread had to change
// for XML 1.0 (attribute names, or the element of a changed text) are gathered
// here, each once, in document order, so the engineer can be told which.
class TXmlReplacedFields {
public:
    TXmlReplacedFields();
    ~TXmlReplacedFields();
    TXmlReplacedFields(const TXmlReplacedFields&) = delete;
    TXmlReplacedFields& operator=(const TXmlReplacedFields&) = delete;
    const std::vector<std::string>& Names() const { return names_; }
    // The console line that names them; "" when nothing was changed.
    std::string Message() const;

private:
    std::vector<std::string> names_;
    std::vector<std::string>* outer_;
};
// Reads the whole stream into doc in the encoding the text declares. A text
// that is not well-formed XML raises the parser's message; a document without
// the top-level element rootName raises kWrongFileStructure. Either way the
// caller has changed nothing yet.
pugi::xml_node LoadDataDocument(pugi::xml_document& doc, std::istream& in, const char* rootName);
// The name of the first top-level element, "" when the text is not XML. The
// stream is read from its current position and put back there, so a caller
// can choose the model before that model's reader runs.
std::string PeekRootName(std::istream& in);

// The first child element of exactly that name (case included); null when none.
inline pugi::xml_node FirstChild(pugi::xml_node parent, const char* name) { return parent.child(name); }
inline bool HasAttribute(pugi::xml_node element, const char* name) { return bool(element.attribute(name)); }

// ---- sections ------------------------------------------------------------------

// One save of a model's data file, from the section question to the stream.
// The constructor asks which sections to save (the last choice, under
// "\Software\Kestrane\Parvolite\<modelKey>" value "SaveParams", preselected;
// every box when there is none) and raises "Данные не сохранены" when the
// dialog is cancelled and "Нет данных для сохранения" when no shown section is
// checked. Finish writes the whole document in one step and only then keeps
// the choice for the next save.
struct TRecordLayout;

class TDataFileSave {
public:
    TDataFileSave(std::string modelKey, const char* rootName);
    ~TDataFileSave();
    TDataFileSave(const TDataFileSave&) = delete;
    TDataFileSave& operator=(const TDataFileSave&) = delete;

    pugi::xml_node Root() const { return root_; }
    pugi::xml_document& Document() { return doc_; }
    // A box of one of the mask's bits was checked (hidden boxes count).
    bool Selected(uint32_t sectionMask) const;
    void Finish(std::ostream& out);

    // Takes a copy of the records of a record section just appended to the
    // root of the save under way, to print them straight into the file when
    // it finishes instead of building millions of attributes first; the
    // element stays empty in the document meanwhile. False (nothing taken)
    // for a section anywhere else.
    static bool DeferRecords(pugi::xml_node section, const TRecordLayout& layout, const void* records, size_t count);

private:
    struct TDeferred {
        pugi::xml_node section;
        const TRecordLayout* layout;
        std::string bytes;
        size_t count;
    };
    void PrintWithRecords(std::ostream& out) const;

    std::string modelKey_;
    pugi::xml_document doc_;
    pugi::xml_node root_;
    std::vector<TDeferred> deferred_;
    TDataFileSave* outer_ = nullptr;
};

// ---- value codecs ------------------------------------------------------------
// Text forms of the values in a data file. Writers are exact and locale-free;
// readers raise EConvertError (platform/exception.h) for a text that is not
// of the form, with the text in the message.

// Mask, Index, Number, Position: a signed 32-bit decimal (a mask with bit 31
// set is negative).
std::string FormatInt(int32_t value);
// Any decimal integer from -2^31 to 2^32 - 1 taken modulo 2^32, so that both
// the signed text of a 32-bit pattern and its unsigned text read back to it.
int32_t ParseInt32(std::string_view text);
// Unsigned: decimal without sign.
std::string FormatUnsigned(uint32_t value);
// 0 .. maxValue; anything else (sign, letters, too large) raises.
uint32_t ParseUnsigned(std::string_view text, uint32_t maxValue);
// Flag: "true" / "false"; reading ignores case and takes a decimal integer
// as well (0: false).
const char* FormatFlag(bool value);
bool ParseFlag(std::string_view text);
// Real: the value as a double, at most 15 significant digits, trailing zeros
// dropped, exponent form for very small or large magnitudes; "NAN", "INF",
// "-INF" for the special values. A float passes through widened exactly, so
// that the text reads back to the same float.
std::string FormatReal(double value);
// The same text into buf, which holds kRealTextSize characters; returns its
// length. No terminating zero.
constexpr size_t kRealTextSize = 32;
size_t FormatRealTo(double value, char* buf);
// Decimal with "." (exponent allowed), or NAN / INF / -INF in any case.
double ParseReal(std::string_view text);
// The same for a 32-bit float field: NAN / INF / -INF stand for themselves
// (a record of an erased page holds them), but a number the float cannot
// hold raises EConvertError instead of turning into an infinity.
float ParseSingle(std::string_view text);
// A real the engineer could have typed: it must be a number a float holds.
float ParseFiniteSingle(std::string_view text);
// The same for a counter (32-bit whole part, float fraction): a number
// whose whole part does not fit 32 bits raises EConvertError.
double ParseCounter(std::string_view text);
// Scaled: a fixed-point field times its scale, rounded to a float, as a Real
// (2345 hundredths: "23.4500007629395"). Reading is forgiving (TextToFloat:
// a comma counts as the point, no number reads 0) and rounds back.
std::string FormatHundredths(int32_t raw);
std::string FormatThousandths(int32_t raw);
// The fixed-point value as a float, exactly as the two above print it.
float HundredthsValue(int32_t raw);
float ThousandthsValue(int32_t raw);
int32_t ParseHundredths(std::string_view text);    // RoundHundredths
int32_t ParseThousandths(std::string_view text);   // RoundThousandths
// The same for an unsigned word x 0.0001.
float TenThousandthsValue(int32_t raw);
std::string FormatTenThousandths(int32_t raw);
int32_t ParseTenThousandths(std::string_view text);  // RoundTenThousandths
// The same for a 16-bit field (hundredths signed, the others unsigned): a
// value it cannot hold raises EConvertError instead of being cut to its low
// 16 bits.
int16_t ParseHundredths16(std::string_view text);
uint16_t ParseThousandths16(std::string_view text);
uint16_t ParseTenThousandths16(std::string_view text);
// Date "dd.MM.yyyy" and time "hh:mm:ss", whatever the regional settings.
std::string FormatDate(const QDate& date);
std::string FormatTime(const QTime& time);
// "d.M.yyyy", optionally followed by " h:m[:s]", a time "h:m[:s]" alone
// (date 30.12.1899), or a plain number of days since 30.12.1899 (the
// fraction is the time of day).
TDateTime ParseDateTime(std::string_view text);

}  // namespace devcommon
