// Writes where this front inks each line of the screens' labels, one record a label text,
// for the Windows front's test to compare its own lines with:
//   grix_label_ink FILE
// The message line is measured with every text of its cycle. Run it offscreen at the
// dots per inch and scale the comparison is made at.
#include "described_window.h"

#include <conclusione_description.h>
#include <fine_description.h>
#include <ink_lines.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ui = grix::ui;

// Ink at least a quarter opaque, as the Windows test reads it on its screen. Lines are in
// the window's device pixels.
std::vector<grix::looks::InkLine> labelInk(QLabel* label)
{
    const qreal scale = label->devicePixelRatioF();
    QImage image(label->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int left = static_cast<int>(std::lround(label->x() * scale));
    const int top = static_cast<int>(std::lround(label->y() * scale));
    std::vector<grix::looks::InkLine> lines =
        grix::looks::inkLines(0, 0, image.width(), image.height(),
                              [&](int x, int y) { return qAlpha(image.pixel(x, y)) >= 64; });
    for (grix::looks::InkLine& line : lines) {
        line.left += left;
        line.right += left;
        line.top += top;
        line.bottom += top;
    }
    return lines;
}

// The text's ink alone: the frame, drawn in the text's colour, gives way to a margin of its
// width and the indent it gave, so the text stays where it was. Which device pixels a frame
// inks at a fractional scale differs between Qt releases (6.8 inks the next one too).
void leaveOutFrame(QLabel* label)
{
    const int width = label->frameWidth();
    if (width == 0) return;
    if (label->indent() < 0) label->setIndent(label->fontMetrics().horizontalAdvance('x') / 2);
    label->setFrameStyle(QFrame::NoFrame);
    label->setContentsMargins(label->contentsMargins() + QMargins(width, width, width, width));
}

std::string record(const ui::WindowDescription& description, QLabel* label)
{
    const std::string name =
        std::string(description.name) + "." + label->objectName().toStdString();
    return grix::looks::labelRecord(name, label->text().toStdString(), labelInk(label)) + "\n";
}

std::string screenRecords(const ui::WindowDescription& description)
{
    QWidget window;
    buildWindow(&window, description);
    std::string records;
    for (const ui::Control& row : description.controls) {
        if (row.kind != ui::ControlKind::Label || row.font.family.empty()) continue;
        auto* label = controlWidget<QLabel>(&window, row.name);
        leaveOutFrame(label);
        for (const std::string& text :
             grix::looks::comparedTexts(description, row, label->text().toStdString())) {
            label->setText(qtText(text));
            records += record(description, label);
        }
    }
    return records;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    const std::string records =
        screenRecords(ui::fine::kWindow) + screenRecords(ui::conclusione::kWindow);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    return file.write(records.data(), static_cast<qint64>(records.size())) ==
                   static_cast<qint64>(records.size())
               ? 0
               : 1;
}
