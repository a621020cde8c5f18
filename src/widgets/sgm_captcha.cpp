#include "widgets/sgm_captcha.h"

#include "core/font_map.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>
#include <QResizeEvent>

#include <chrono>

namespace {

constexpr QSize created_size(140, 50);
// Windows draws point sizes at 96 dots per inch; the picture does the same.
constexpr int picture_dots_per_meter = 3780;

quint32 clock_seed()
{
    return static_cast<quint32>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// Seeded once when the program starts.
QRandomGenerator captcha_random(clock_seed());

// A number from the inclusive range [low, high].
int random_between(int low, int high)
{
    return captcha_random.bounded(low, high + 1);
}

QColor random_colour(int low, int high)
{
    return QColor(random_between(low, high), random_between(low, high), random_between(low, high));
}

// Only A-Z take their lower-case forms, as the comparison has always done.
QString ascii_lower(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

// Without leading and trailing characters of code 32 or below.
QString trim_blanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

} // namespace

TSGMCaptcha::TSGMCaptcha(QWidget *parent) : QWidget(parent)
{
    setFont(mapped_font(QStringLiteral("Arial Black")));
    resize(created_size);
}

void TSGMCaptcha::seed_random(quint32 seed)
{
    captcha_random.seed(seed);
}

QSize TSGMCaptcha::sizeHint() const
{
    return created_size;
}

void TSGMCaptcha::SetLetters(const QString &letters)
{
    if (letters == letters_)
        return;
    letters_ = letters;
    redraw_if_drawn();
}

void TSGMCaptcha::SetCharCount(int count)
{
    char_count_ = qBound(min_char_count, count, max_char_count);
}

void TSGMCaptcha::SetOptions(TCaptchaOptions options)
{
    if (options == options_)
        return;
    options_ = options;
    redraw_if_drawn();
}

// Without a picture the new code is drawn at the next paint.
void TSGMCaptcha::redraw_if_drawn()
{
    if (!picture_.isNull())
        Generate();
}

void TSGMCaptcha::Generate()
{
    draw_picture();
    update();
}

// A new code into a picture of the control's size.
void TSGMCaptcha::draw_picture()
{
    if (picture_.isNull() || picture_.size() != size()) {
        picture_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        picture_.setDotsPerMeterX(picture_dots_per_meter);
        picture_.setDotsPerMeterY(picture_dots_per_meter);
    }
    QPainter canvas(&picture_);
    canvas.fillRect(picture_.rect(), Qt::white);
    draw_noise(canvas);
    draw_code(canvas);
}

// The ranges reach beyond a 140 x 50 picture; what falls outside is clipped.
void TSGMCaptcha::draw_noise(QPainter &canvas)
{
    if (options_.testFlag(coShowCircles)) {
        for (int i = 0; i < 12; ++i) {
            const QColor colour = random_colour(150, 254);
            const int x = random_between(0, 199);
            const int y = random_between(0, 39);
            const int width = random_between(25, 34);
            const int height = random_between(20, 39);
            canvas.setPen(colour);
            canvas.setBrush(colour);
            canvas.drawEllipse(QRect(x, y, width, height));
        }
    }
    if (options_.testFlag(coShowRectangles)) {
        for (int i = 0; i < 12; ++i) {
            const QColor colour = random_colour(100, 254);
            const int x1 = random_between(0, 359);
            const int y1 = random_between(0, 83);
            const int x2 = x1 + random_between(10, 39);
            const int y2 = random_between(0, 83);
            canvas.setPen(colour);
            canvas.setBrush(colour);
            canvas.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
        }
    }
    if (options_.testFlag(coShowLines)) {
        for (int i = 0; i < 120; ++i) {
            const int level = random_between(180, 219);
            const int x1 = random_between(0, 359);
            const int y1 = random_between(0, 83);
            const int x2 = x1 + random_between(20, 29);
            const int y2 = random_between(0, 83);
            canvas.setPen(QColor(level, level, level));
            canvas.drawLine(x1, y1, x2, y2);
        }
    }
}

void TSGMCaptcha::draw_code(QPainter &canvas)
{
    code_.clear();
    if (letters_.isEmpty())
        return; // nothing to draw from: no code, and Check fails
    canvas.setRenderHint(QPainter::TextAntialiasing);
    int x = 10;
    for (int i = 0; i < char_count_; ++i) {
        const QColor colour = random_colour(10, 49);
        QFont character_font = font();
        character_font.setPointSize(random_between(13, 28));
        const QFontMetrics metrics(character_font, &picture_);
        x += random_between(-2, 1);
        // Centred on the line height of the font (what "Iq" measures).
        const int y = height() / 2 - metrics.height() / 2
            + random_between(-3, 2);
        const int angle = random_between(-23, 22);
        const QChar character = letters_.at(random_between(0, letters_.size() - 1));
        code_ += character;

        // Turned about its top-left corner, counter-clockwise for a positive angle.
        canvas.save();
        canvas.setFont(character_font);
        canvas.setPen(colour);
        canvas.translate(x, y);
        canvas.rotate(-angle);
        canvas.drawText(QPoint(0, metrics.ascent()), QString(character));
        canvas.restore();
        x += metrics.horizontalAdvance(u'W');
    }
}

bool TSGMCaptcha::Check(const QString &typed) const
{
    if (code_.isEmpty())
        return false; // nothing drawn yet: an empty answer must not pass
    const QString answer = trim_blanks(typed);
    if (options_.testFlag(coCaseSensitivity))
        return answer == code_;
    return ascii_lower(answer) == ascii_lower(code_);
}

void TSGMCaptcha::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        draw_picture();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

// The next paint makes a picture of the new size with a new code.
void TSGMCaptcha::resizeEvent(QResizeEvent *event)
{
    if (picture_.size() != event->size())
        picture_ = QImage();
    QWidget::resizeEvent(event);
}
