#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

// The log-in's picture captcha: draws a short random code as a noisy picture
// and checks a typed text against it.
class TSGMCaptcha : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Letters READ Letters WRITE SetLetters)
    Q_PROPERTY(int CharCount READ CharCount WRITE SetCharCount)
    Q_PROPERTY(TCaptchaOptions Options READ Options WRITE SetOptions)

public:
    enum TCaptchaOption {
        coShowCircles = 0x1,     // 12 filled ellipses
        coShowLines = 0x2,       // 120 grey lines
        coShowRectangles = 0x4,  // 12 filled rectangles
        coCaseSensitivity = 0x8, // Check compares with letter case
    };
    Q_DECLARE_FLAGS(TCaptchaOptions, TCaptchaOption)
    Q_FLAG(TCaptchaOptions)

    static constexpr int min_char_count = 3;
    static constexpr int max_char_count = 20;

    explicit TSGMCaptcha(QWidget *parent = nullptr);

    QString Letters() const { return letters_; }
    void SetLetters(const QString &letters); // a new alphabet draws a new code
    int CharCount() const { return char_count_; }
    void SetCharCount(int count); // kept within 3 to 20; the next code has that many
    TCaptchaOptions Options() const { return options_; }
    void SetOptions(TCaptchaOptions options); // new options draw a new code

    // Draws a new code and picture and repaints.
    void Generate();

    // The typed text, without leading and trailing blanks and control
    // characters, against the current code. Fails while no code was drawn.
    bool Check(const QString &typed) const;

    // The code being shown; empty until the first picture is drawn.
    QString code() const { return code_; }

    // The generator is seeded once from the high-resolution clock at program
    // start; tests reseed it to get known codes.
    static void seed_random(quint32 seed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw_if_drawn();
    void draw_picture();
    void draw_noise(QPainter &canvas);
    void draw_code(QPainter &canvas);

    QString letters_ = QStringLiteral("345689drswxy");
    int char_count_ = 4;
    TCaptchaOptions options_ = {coShowCircles, coShowLines, coShowRectangles};
    QString code_;
    QImage picture_; // null until the first paint or code, and again after a resize
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TSGMCaptcha::TCaptchaOptions)
