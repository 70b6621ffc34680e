// Draws the 16 x 16 icons of the annotations window, with transparent
// backgrounds:
// - annotations.png: the window's icon, a label tag with text lines;
// - labeladd.png, labeldelete.png, labelup.png, labeldown.png: the images
//   of the labels page's add, delete, up and down buttons.
// Usage: annotationicons <output folder>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 150, 60);
const QColor kYellow(250, 225, 120);

// A bar with a dark outline: the strokes of the plus and minus signs.
void bar(QPainter& p, const QRectF& r, const QColor& fill)
{
    p.setPen(QPen(fill.darker(160), 1.0));
    p.setBrush(fill);
    p.drawRect(r);
}

// An arrow pointing up (or down) across the icon.
void arrow(QPainter& p, bool up)
{
    QPolygonF shape({{8, 1.5}, {14.5, 8}, {10.5, 8}, {10.5, 14.5}, {5.5, 14.5}, {5.5, 8}, {1.5, 8}});
    if (!up)
        for (QPointF& point : shape)
            point.setY(16 - point.y());
    p.setPen(QPen(kBlue.darker(160), 1.0));
    p.setBrush(kBlue);
    p.drawPolygon(shape);
}

const std::vector<std::pair<const char*, Draw>>& icons()
{
    static const std::vector<std::pair<const char*, Draw>> all = {
        {"annotations",
         [](QPainter& p) {
             // A tag with a hole and two lines of text.
             p.setPen(QPen(kInk, 1.0));
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({{0.5, 4.5}, {11.5, 4.5}, {15.5, 8.5}, {11.5, 12.5}, {0.5, 12.5}}));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(11, 7.5, 2, 2));
             p.setPen(QPen(kInk, 1.0));
             p.drawLine(QPointF(2.5, 7.5), QPointF(8.5, 7.5));
             p.drawLine(QPointF(2.5, 9.5), QPointF(6.5, 9.5));
         }},
        {"labeladd",
         [](QPainter& p) {
             p.setPen(QPen(kGreen.darker(160), 1.0));
             p.setBrush(kGreen);
             p.drawPolygon(QPolygonF({{6.5, 1.5}, {9.5, 1.5}, {9.5, 6.5}, {14.5, 6.5}, {14.5, 9.5}, {9.5, 9.5},
                                      {9.5, 14.5}, {6.5, 14.5}, {6.5, 9.5}, {1.5, 9.5}, {1.5, 6.5}, {6.5, 6.5}}));
         }},
        {"labeldelete", [](QPainter& p) { bar(p, QRectF(1.5, 6.5, 13, 3), kRed); }},
        {"labelup", [](QPainter& p) { arrow(p, true); }},
        {"labeldown", [](QPainter& p) { arrow(p, false); }},
    };
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: annotationicons <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    for (const auto& [name, draw] : icons()) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter);
        painter.end();
        if (!image.save(dir + "/" + name + ".png", "PNG")) {
            std::fprintf(stderr, "annotationicons: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
