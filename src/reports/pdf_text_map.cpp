/*
 * Rewrites the ToUnicode maps of a PDF so its text reads as the text the painter drew. It reads
 * the cross-reference table and trailer, walks the page tree to each leaf page, and tokenizes each
 * page's content streams into text blocks of two-byte glyph codes per font. The k-th block is
 * paired with the k-th drawn glyph run. One CMap per font is built from these pairs and appended
 * as an incremental update, together with a new cross-reference section and a trailer whose /Prev
 * points at the old table.
 */
#include "reports/pdf_text_map.h"

#include <QHash>
#include <QRegularExpression>

#include <zlib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace report {

namespace {

// Every parse failure ends here, as a std::runtime_error whose message starts with "PDF text map:
// ".
[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string("PDF text map: ") + what);
}

bool is_space(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool is_delimiter(char c)
{
    return is_space(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

QByteArray inflate_stream(const QByteArray &data)
{
    // Inflates in 16 KiB passes, appending what each pass wrote, while inflate returns Z_OK; only
    // a final Z_STREAM_END is accepted.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        fail("cannot inflate");
    QByteArray out;
    char buffer[16384];
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        status = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END)
        fail("a content stream does not inflate");
    return out;
}

// The objects of a PDF with one classic cross-reference table, as
// QPdfWriter writes it.
class PdfFile {
public:
    explicit PdfFile(const QByteArray &pdf) : m_pdf(pdf)
    {
        // The last startxref and the last trailer are taken, so the file's final section is read;
        // the trailer must come before startxref.
        const qsizetype startxref = m_pdf.lastIndexOf("startxref");
        const qsizetype trailer = m_pdf.lastIndexOf("trailer");
        if (startxref < 0 || trailer < 0 || trailer > startxref)
            fail("no trailer");
        m_trailer = m_pdf.mid(trailer, startxref - trailer);
        // The first line after the 9-letter keyword, within 24 bytes, holds the byte offset of the
        // cross-reference table.
        m_xref_offset = m_pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
        read_xref();
    }

    const QByteArray &trailer() const { return m_trailer; }
    qint64 xref_offset() const { return m_xref_offset; }

    // The object's dictionary or value: what stands between "obj" and
    // "stream" or "endobj".
    QByteArray body(int number) const
    {
        const qsizetype start = object_start(number);
        qsizetype end = m_pdf.indexOf("endobj", start);
        const qsizetype stream = m_pdf.indexOf("stream", start);
        if (stream >= 0 && (end < 0 || stream < end))
            end = stream;
        if (end < 0)
            fail("an object has no end");
        return m_pdf.mid(start, end - start);
    }

    QByteArray stream(int number) const
    {
        const QByteArray dict = body(number);
        // The body ended where "stream" begins, so its size plus the keyword's six letters lands
        // just after the keyword; a CRLF or LF there is skipped.
        qsizetype at = object_start(number) + dict.size() + 6; // past "stream"
        if (m_pdf.mid(at, 2) == "\r\n")
            at += 2;
        else if (m_pdf.mid(at, 1) == "\n")
            ++at;
        static const QRegularExpression length_key(QStringLiteral("/Length\\s+(\\d+)(\\s+\\d+\\s+R)?"));
        const QRegularExpressionMatch length = length_key.match(QString::fromLatin1(dict));
        if (!length.hasMatch())
            fail("a stream has no length");
        // A direct length is read as it stands; for an indirect one such as "/Length 12 0 R", the
        // trimmed body of object 12 gives the number.
        const qsizetype size = length.captured(2).isEmpty()
            ? length.captured(1).toLongLong()
            : body(length.captured(1).toInt()).trimmed().toLongLong();
        const QByteArray data = m_pdf.mid(at, size);
        return dict.contains("/FlateDecode") ? inflate_stream(data) : data;
    }

private:
    void read_xref()
    {
        // Each subsection has a head "first count" followed by count 20-byte entries. An entry
        // whose byte 17 is 'n' is in use, and its first ten digits give the offset; a head "0 6"
        // covers objects 0 to 5. Free 'f' entries are skipped.
        qsizetype at = m_xref_offset;
        if (m_pdf.mid(at, 4) != "xref")
            fail("no cross-reference table");
        at = m_pdf.indexOf('\n', at) + 1;
        while (at > 0 && at < m_pdf.size() && !m_pdf.mid(at, 7).startsWith("trailer")) {
            const qsizetype line_end = m_pdf.indexOf('\n', at);
            const QList<QByteArray> head = m_pdf.mid(at, line_end - at).trimmed().split(' ');
            if (head.size() != 2)
                fail("a cross-reference section has no head");
            const int first = head[0].toInt();
            const int count = head[1].toInt();
            at = line_end + 1;
            for (int i = 0; i < count; ++i) {
                const QByteArray entry = m_pdf.mid(at, 20);
                if (entry.size() < 18)
                    fail("a cross-reference table is cut short");
                if (entry[17] == 'n')
                    m_offsets.insert(first + i, entry.left(10).toLongLong());
                at += 20;
            }
        }
    }

    qsizetype object_start(int number) const
    {
        const auto found = m_offsets.find(number);
        if (found == m_offsets.end())
            fail("an object is missing");
        // The object starts at the first "obj" from its recorded offset; body and stream are read
        // from just after it.
        const qsizetype obj = m_pdf.indexOf("obj", *found);
        if (obj < 0)
            fail("an object has no start");
        return obj + 3;
    }

    // Only a reference to the PDF bytes is kept, so those bytes must outlive this object.
    const QByteArray &m_pdf;
    QByteArray m_trailer;
    qint64 m_xref_offset = 0;
    QHash<int, qsizetype> m_offsets;
};

// Finds the first "/key n g R" in the dictionary and returns n; a key that is absent or holds a
// direct value fails.
int reference(const QByteArray &dict, const char *key)
{
    const QRegularExpression ref(QStringLiteral("/%1\\s+(\\d+)\\s+\\d+\\s+R").arg(QString::fromLatin1(key)));
    const QRegularExpressionMatch match = ref.match(QString::fromLatin1(dict));
    if (!match.hasMatch())
        fail("a reference is missing");
    return match.captured(1).toInt();
}

QList<int> references_in(const QByteArray &text)
{
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
    QList<int> found;
    for (const QRegularExpressionMatch &match : ref.globalMatch(QString::fromLatin1(text)))
        found << match.captured(1).toInt();
    return found;
}

// What follows a key up to its matching close: "[ ... ]" or "<< ... >>".
QByteArray value_of(const QByteArray &dict, const char *key)
{
    const qsizetype at = dict.indexOf(QByteArray("/") + key);
    if (at < 0)
        return {};
    qsizetype start = at + qstrlen(key) + 1;
    while (start < dict.size() && is_space(dict[start]))
        ++start;
    // Nested dictionaries are matched by counting "<<" and ">>": in "<< /A << /B 1 >> >>" the
    // depth goes 1, 2, 1, 0 and the whole text is returned.
    if (dict.mid(start, 2) == "<<") {
        int depth = 0;
        for (qsizetype i = start; i + 1 < dict.size(); ++i) {
            if (dict.mid(i, 2) == "<<") {
                ++depth;
                ++i;
            } else if (dict.mid(i, 2) == ">>") {
                ++i;
                if (--depth == 0)
                    return dict.mid(start, i + 1 - start);
            }
        }
        fail("a dictionary is not closed");
    }
    if (dict.mid(start, 1) == "[") {
        const qsizetype end = dict.indexOf(']', start);
        if (end < 0)
            fail("an array is not closed");
        return dict.mid(start, end + 1 - start);
    }
    // A single reference.
    qsizetype end = start;
    // A reference is three words, and scanning stops early at "/" or ">", so "/Resources 7 0 R
    // /Parent" gives "7 0 R ".
    for (int words = 0; end < dict.size() && words < 3; ++words) {
        while (end < dict.size() && !is_space(dict[end]) && dict[end] != '/' && dict[end] != '>')
            ++end;
        while (end < dict.size() && is_space(dict[end]))
            ++end;
    }
    return dict.mid(start, end - start);
}

void collect_pages(const PdfFile &file, int node, QList<int> &pages)
{
    // Walks depth first in /Kids order, so leaf pages come out in page order, which the positional
    // pairing of blocks with drawn runs relies on.
    const QByteArray dict = file.body(node);
    if (!dict.contains("/Kids")) {
        pages << node;
        return;
    }
    for (int kid : references_in(value_of(dict, "Kids")))
        collect_pages(file, kid, pages);
}

// The page's font resource names and their font objects.
QHash<QByteArray, int> page_fonts(const PdfFile &file, const QByteArray &page)
{
    QByteArray resources = value_of(page, "Resources");
    // Resources and Font may each be inline or a reference; a reference is replaced by the body of
    // the object it names.
    if (!resources.trimmed().startsWith("<<"))
        resources = file.body(references_in(resources).value(0));
    QByteArray fonts = value_of(resources, "Font");
    if (!fonts.trimmed().startsWith("<<") && !fonts.isEmpty())
        fonts = file.body(references_in(fonts).value(0));
    static const QRegularExpression entry(QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+(\\d+)\\s+\\d+\\s+R"));
    QHash<QByteArray, int> map;
    for (const QRegularExpressionMatch &match : entry.globalMatch(QString::fromLatin1(fonts)))
        map.insert(match.captured(1).toLatin1(), match.captured(2).toInt());
    return map;
}

struct TextBlock {
    // The object number of the font current at the block's last show; -1 until a font is set.
    int font = -1; // the font object
    std::vector<quint16> codes;
};

QByteArray hex_bytes(const QByteArray &hex)
{
    QByteArray digits;
    for (char c : hex)
        if (!is_space(c))
            digits += c;
    // An odd digit count is padded with a trailing 0, so "4E7" gives the bytes 4E and 70.
    if (digits.size() % 2)
        digits += '0';
    return QByteArray::fromHex(digits);
}

QByteArray literal_bytes(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Decodes a literal string's escapes; a lone trailing backslash is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Up to three octal digits form one byte, so "\12" gives byte 10; i steps back so the
        // outer increment lands on the next byte.
        if (next >= '0' && next <= '7') {
            int value = 0;
            int digits = 0;
            for (; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++digits, ++i)
                value = value * 8 + (text[i] - '0');
            --i;
            out += static_cast<char>(value);
        } else {
            static const QHash<char, char> escapes{{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'}, {'f', '\f'}};
            // A backslash before a line break continues the line and adds nothing; an unknown
            // escape such as "\(" gives the character itself.
            if (next == '\n' || next == '\r')
                continue;
            out += escapes.value(next, next);
        }
    }
    return out;
}

// The text blocks of a content stream (BT ... ET) with the two-byte glyph
// codes they show and the font they show them in. Operands are kept as
// views into the stream; only strings are decoded.
std::vector<TextBlock> text_blocks(const QByteArray &content, const QHash<QByteArray, int> &fonts)
{
    const QByteArrayView stream(content);
    std::vector<TextBlock> blocks;
    std::optional<TextBlock> block;
    int font = -1;
    std::vector<QByteArrayView> operands; // names with their slash, numbers; a string as ""
    QList<QByteArray> strings;            // the strings among the operands, or of a TJ array
    bool in_array = false;
    // Splits shown bytes into big-endian two-byte codes and drops an odd last byte; showing
    // outside BT ... ET fails.
    auto show = [&](const QByteArray &bytes) {
        if (!block)
            fail("text outside a text block");
        block->font = font;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            block->codes.push_back(
                static_cast<quint16>((static_cast<uchar>(bytes[i]) << 8) | static_cast<uchar>(bytes[i + 1])));
    };
    auto add_string = [&](const QByteArray &bytes) {
        strings << bytes;
        if (!in_array)
            operands.emplace_back();
    };
    for (qsizetype i = 0; i < stream.size();) {
        const char c = stream[i];
        const QByteArrayView rest = stream.sliced(i);
        if (is_space(c)) {
            ++i;
        } else if (c == '%') {
            while (i < stream.size() && stream[i] != '\n' && stream[i] != '\r')
                ++i;
        } else if (c == '(') {
            // Balanced parentheses nest: the opening "(" sets depth 1, and the matching ")" ends
            // the string with i left on it. A backslash skips the byte after it.
            int depth = 0;
            const qsizetype start = i + 1;
            for (; i < stream.size(); ++i) {
                if (stream[i] == '\\')
                    ++i;
                else if (stream[i] == '(')
                    ++depth;
                else if (stream[i] == ')' && --depth == 0)
                    break;
            }
            add_string(literal_bytes(content.mid(start, i - start)));
            ++i;
        } else if (rest.startsWith("<<") || rest.startsWith(">>")) {
            operands.push_back(rest.first(2));
            i += 2;
        } else if (c == '<') {
            const qsizetype end = content.indexOf('>', i);
            if (end < 0)
                fail("a hex string is not closed");
            add_string(hex_bytes(content.mid(i + 1, end - i - 1)));
            i = end + 1;
        } else if (c == '[') {
            // The strings restart here so TJ shows only this array's strings; numbers inside the
            // array are not kept.
            in_array = true;
            strings.clear();
            ++i;
        } else if (c == ']') {
            in_array = false;
            operands.emplace_back();
            ++i;
        } else {
            qsizetype end = i + 1;
            while (end < stream.size() && !is_delimiter(stream[end]))
                ++end;
            const QByteArrayView word = stream.sliced(i, end - i);
            i = end;
            if (c == '/' || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
                if (!in_array)
                    operands.push_back(word);
                continue;
            }
            if (word == "BT") {
                block = TextBlock{};
            } else if (word == "ET") {
                // A block that showed no glyphs is dropped, so it does not count against the drawn
                // runs.
                if (block && !block->codes.empty())
                    blocks.push_back(*block);
                block.reset();
            } else if (word == "Tf" && operands.size() >= 2) {
                // Tf takes a name and a size, so the name is the second-to-last operand; its slash
                // is dropped to match the page_fonts keys.
                const QByteArray name = operands[operands.size() - 2].sliced(1).toByteArray();
                if (!fonts.contains(name))
                    fail("a text block names an unknown font");
                font = fonts.value(name);
            } else if ((word == "Tj" || word == "'" || word == "\"") && !strings.isEmpty()) {
                show(strings.last());
            } else if (word == "TJ") {
                for (const QByteArray &bytes : strings)
                    show(bytes);
            }
            // Every operator word, known or not (Td, cm, ...), ends its operands.
            operands.clear();
            strings.clear();
        }
    }
    return blocks;
}

QByteArray utf16_hex(const QString &text)
{
    // Writes each UTF-16 unit as four uppercase hex digits: 0x41 | 0x10000 prints as "10041", and
    // dropping the leading 1 leaves "0041".
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return hex;
}

QByteArray to_unicode_cmap(const std::map<quint16, QString> &texts)
{
    // A two-byte codespace is declared, then bfchar lines map each glyph code to its text; glyphs
    // with no text get no line.
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    constexpr int per_section = 100; // the most a bfchar section may hold
    std::vector<QByteArray> entries;
    for (const auto &[code, text] : texts)
        if (!text.isEmpty())
            entries.push_back('<' + utf16_hex(QString(QChar(code))) + "> <" + utf16_hex(text) + ">\n");
    // Sections hold at most 100 lines, so 250 entries are written as 100, 100 and 50.
    for (size_t at = 0; at < entries.size(); at += per_section) {
        const size_t count = std::min<size_t>(per_section, entries.size() - at);
        cmap += QByteArray::number(static_cast<qulonglong>(count)) + " beginbfchar\n";
        for (size_t i = at; i < at + count; ++i)
            cmap += entries[i];
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray trailer_entry(const QByteArray &trailer, const char *key)
{
    const QRegularExpression entry(QStringLiteral("/%1\\s+(\\d+(\\s+\\d+\\s+R)?)").arg(QString::fromLatin1(key)));
    return entry.match(QString::fromLatin1(trailer)).captured(1).toLatin1();
}

} // namespace

QByteArray with_drawn_text_map(const QByteArray &pdf, const DrawnText &drawn)
{
    const PdfFile file(pdf);
    QList<int> pages;
    // Trailer /Root gives the catalog, whose /Pages gives the root of the page tree.
    collect_pages(file, reference(file.body(reference(file.trailer(), "Root")), "Pages"), pages);

    std::vector<TextBlock> blocks;
    for (int page : pages) {
        const QByteArray dict = file.body(page);
        const QHash<QByteArray, int> fonts = page_fonts(file, dict);
        for (int content : references_in(value_of(dict, "Contents"))) {
            std::vector<TextBlock> found = text_blocks(file.stream(content), fonts);
            blocks.insert(blocks.end(), found.begin(), found.end());
        }
    }
    // Pairing is by position: the k-th text block across all pages is the k-th glyph run drawn, so
    // the counts must agree.
    if (blocks.size() != drawn.size())
        fail("the text blocks are not the glyph runs drawn");

    std::map<int, std::map<quint16, QString>> texts; // by font object, then glyph code
    for (size_t b = 0; b < blocks.size(); ++b) {
        const TextBlock &block = blocks[b];
        if (block.codes.size() != static_cast<size_t>(drawn[b].size()))
            fail("a text block does not hold its run's glyphs");
        // Texts are kept per font object, since glyph codes belong to their font; for a code seen
        // again, the first non-empty text stays.
        std::map<quint16, QString> &font = texts[block.font];
        for (size_t g = 0; g < block.codes.size(); ++g) {
            QString &text = font[block.codes[g]];
            if (text.isEmpty())
                text = drawn[b][static_cast<qsizetype>(g)];
        }
    }

    // The map is an incremental update: the original bytes stay unchanged, and new objects, a
    // cross-reference section and a trailer follow them.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    std::map<int, qsizetype> offsets;
    for (const auto &[font, glyphs] : texts) {
        // Each font's existing ToUnicode object number is reused, so the font must already have
        // one; the new object with generation 0 replaces it.
        const int map_object = reference(file.body(font), "ToUnicode");
        const QByteArray cmap = to_unicode_cmap(glyphs);
        offsets[map_object] = out.size();
        out += QByteArray::number(map_object) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size())
            + " >>\nstream\n" + cmap + "\nendstream\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n";
    // One single-entry subsection per object, each entry 20 bytes: a 10-digit offset, "00000",
    // "n", a space and LF, e.g. "0000001234 00000 n ".
    for (const auto &[object, offset] : offsets)
        out += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // No new object numbers are added, so /Size is copied; /Prev points readers at the original
    // table.
    out += "trailer\n<< /Size " + trailer_entry(file.trailer(), "Size") + " /Root "
        + trailer_entry(file.trailer(), "Root");
    if (const QByteArray info = trailer_entry(file.trailer(), "Info"); !info.isEmpty())
        out += " /Info " + info;
    out += " /Prev " + QByteArray::number(file.xref_offset()) + " >>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    return out;
}

} // namespace report
