// Draws the 32 x 32 icons with transparent backgrounds:
// - dravo.png: the program's icon, a shaded volume cube cut open by a slice
//   that shows a bone's cross-section;
// - preferences.png: the preferences dialog's icon, three sliders;
// - pagelayout.png: the page layout dialog's icon, a page with an image
//   placed inside its margins;
// and logo.png, the 90 x 48 logo that the view shows in its top-left
// corner: three stacked slices beside the program's name, whole.
// Usage: appicons <program icon folder> <dialog icon folder>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kBone(235, 225, 195);
const QColor kMarrow(190, 110, 80);
const QColor kPaper(255, 255, 255);
const QColor kGrey(110, 110, 110);

// A face of the cube, filled with a gradient from light to dark.
void face(QPainter& p, const QPolygonF& shape, const QColor& colour, QPointF from, QPointF to)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, colour.lighter(130));
    gradient.setColorAt(1, colour.darker(130));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(gradient);
    p.drawPolygon(shape);
}

void drawProgram(QPainter& p)
{
    // Cube seen from above right: front, top and right faces.
    const QPolygonF front({{2.5, 10.5}, {21.5, 10.5}, {21.5, 29.5}, {2.5, 29.5}});
    const QPolygonF top({{2.5, 10.5}, {10.5, 2.5}, {29.5, 2.5}, {21.5, 10.5}});
    const QPolygonF right({{21.5, 10.5}, {29.5, 2.5}, {29.5, 21.5}, {21.5, 29.5}});
    face(p, top, kBlue.lighter(140), {10, 2}, {20, 11});
    face(p, right, kBlue.darker(120), {22, 10}, {30, 28});
    face(p, front, kBlue, {2, 10}, {21, 30});
    // The slice on the front face: a bone with its marrow.
    p.setPen(QPen(kBone.darker(150), 1.0));
    p.setBrush(kBone);
    p.drawEllipse(QRectF(6.5, 14.5, 11, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kMarrow);
    p.drawEllipse(QRectF(9.5, 17.5, 5, 5));
}

void drawPreferences(QPainter& p)
{
    // Three horizontal tracks with their knobs at different places.
    const double knobs[] = {20, 9, 15};
    for (int i = 0; i < 3; ++i) {
        const double y = 7.5 + i * 9;
        p.setPen(QPen(kGrey, 2.0));
        p.drawLine(QPointF(3, y), QPointF(29, y));
        p.setPen(QPen(kBlue.darker(160), 1.0));
        p.setBrush(kBlue);
        p.drawRect(QRectF(knobs[i] - 2.5, y - 4, 5, 8));
    }
}

void drawPageLayout(QPainter& p)
{
    // A sheet with a folded corner and a picture in its upper left.
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({{5.5, 1.5}, {20.5, 1.5}, {26.5, 7.5}, {26.5, 30.5}, {5.5, 30.5}}));
    p.drawPolyline(QPolygonF({{20.5, 1.5}, {20.5, 7.5}, {26.5, 7.5}}));
    p.setPen(QPen(kBlue.darker(160), 1.0));
    p.setBrush(kBlue);
    p.drawRect(QRectF(9.5, 10.5, 12, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kBone);
    p.drawEllipse(QRectF(12, 12.5, 6, 6));
    p.setPen(QPen(kGrey, 1.0));
    p.drawLine(QPointF(9.5, 24.5), QPointF(22.5, 24.5));
    p.drawLine(QPointF(9.5, 27.5), QPointF(18.5, 27.5));
}

// Three slices seen at a slant, dark to light from the back, outlined in
// white; then the name in the room to their right, as large as fits.
void drawLogo(QPainter& p)
{
    const QColor slices[] = {QColor(48, 80, 130), QColor(50, 115, 180), QColor(85, 180, 225)};
    for (int i = 0; i < 3; ++i) {
        const double x = 3.5 + i * 3, y = 9.5 + i * 9;
        p.setPen(QPen(Qt::white, 1.0));
        p.setBrush(slices[i]);
        p.drawPolygon(QPolygonF({{x + 6, y}, {x + 26, y}, {x + 20, y + 15}, {x, y + 15}}));
    }
    constexpr int left = 36, right = 89;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    const QString name = QStringLiteral("Dravo");
    int pixels = 24;
    for (; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(name) <= right - left)
            break;
    }
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int baseline = (48 + metrics.capHeight()) / 2;
    // A dark shadow keeps the light letters readable on a light background.
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(left + 1, baseline + 1, name);
    p.setPen(QColor(225, 225, 225));
    p.drawText(left, baseline, name);
}

bool save(const QString& path, const Draw& draw, int width = 32, int height = 32)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: appicons <program icon folder> <dialog icon folder>\n");
        return 2;
    }
    // Text needs a font database, which needs an application (no screen).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString appDir = QString::fromLocal8Bit(argv[1]);
    const QString dialogDir = QString::fromLocal8Bit(argv[2]);
    if (!save(appDir + "/dravo.png", drawProgram) || !save(dialogDir + "/preferences.png", drawPreferences) ||
        !save(dialogDir + "/pagelayout.png", drawPageLayout) || !save(appDir + "/logo.png", drawLogo, 90, 48)) {
        std::fprintf(stderr, "appicons: cannot write the images\n");
        return 1;
    }
    return 0;
}
