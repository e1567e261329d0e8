/*
 * Turns a window description into live Qt widgets. buildWindow() sets up the window itself, then
 * goes over the control rows three times: first to create each widget and name it after its row,
 * then to tie labels to their fields, and last to chain the tab order. The later passes find
 * widgets by those object names, so they depend on the first. No state is kept between calls; the
 * window owns its controls as their Qt parent.
 */
#include "described_window.h"

#include "app_icon.h"
#include "display_font.h"
#include "twips.h"
#include "x11_desktop.h"

#include <readable_background.h>
#include <tab_order.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <cstdint>

namespace {

using grix::ui::Align;
using grix::ui::Control;
using grix::ui::ControlKind;
using grix::ui::Frame;
using grix::ui::WindowDescription;

QPalette::ColorRole paletteRole(grix::ui::SystemColour colour)
{
    switch (colour) {
    case grix::ui::SystemColour::DialogFace:
        return QPalette::Window;
    // The toolkit's text on a selection, as on an active title bar.
    case grix::ui::SystemColour::TitleBarText:
        return QPalette::HighlightedText;
    // The white behind text fields.
    case grix::ui::SystemColour::WindowFace:
        return QPalette::Base;
    }
    // A value without a case above falls back to the ordinary window colour.
    return QPalette::Window;
}

// The system colour, or the description's fallback where that leaves a label unreadable.
void setBackground(QWidget* window, const WindowDescription& description)
{
    const QPalette::ColorRole role = paletteRole(description.background);
    window->setBackgroundRole(role);
    window->setAutoFillBackground(true);
    // Read back through the window's palette, so the check below judges the colour this desktop
    // would really show.
    const QColor system = window->palette().color(role);
    const grix::ui::Rgb systemRgb{static_cast<std::uint8_t>(system.red()),
                                  static_cast<std::uint8_t>(system.green()),
                                  static_cast<std::uint8_t>(system.blue())};
    const grix::ui::Rgb shown = grix::ui::shownBackground(description, systemRgb);
    // Leaving the palette alone here lets the window keep following the desktop's colours; a role
    // set explicitly no longer does.
    if (shown == systemRgb) return;
    QPalette palette = window->palette();
    // Sets the role for the active, inactive and disabled states alike. Child widgets inherit it,
    // so replacing Base, for instance, also reaches controls that paint with Base.
    palette.setColor(role, QColor(shown.red, shown.green, shown.blue));
    window->setPalette(palette);
}

// Call this before the window is shown: setWindowFlags() hides a window that is already visible.
void setFrame(QWidget* window, const WindowDescription& description)
{
    switch (description.frame) {
    case Frame::Dialog:
        // CustomizeWindowHint drops the default title-bar hints, so only those listed remain and
        // no minimise or maximise button is asked for.
        window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // resize() leaves the window frame out, which matches the description's client size.
        window->resize(grix::ui::twipsToPixels(description.clientWidth),
                       grix::ui::twipsToPixels(description.clientHeight));
        return;
    case Frame::Screen:
        // Its size comes from the screen when it is shown.
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        keepOutOfTaskbar(window);
        return;
    }
}

Qt::Alignment horizontal(Align align)
{
    switch (align) {
    case Align::Left:
        return Qt::AlignLeft;
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

void drawBox(QFrame* frame)
{
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
}

void setTextColour(QWidget* widget, grix::ui::Rgb colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    widget->setPalette(palette);
    // Otherwise the role follows the window's background role (Text on Base, and so on).
    widget->setForegroundRole(QPalette::WindowText);
}

// The window becomes the parent and so the owner of the new widget. Each control kind needs a case
// here, because createControl() uses the result without testing for null.
QWidget* createWidget(QWidget* window, const Control& row)
{
    switch (row.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(qtText(row.text), window);
        // QLabel centres its text vertically by default, so the top alignment has to be given
        // along with the horizontal one.
        label->setAlignment(horizontal(row.align) | Qt::AlignTop);
        label->setWordWrap(row.wordWrap);
        if (row.border) drawBox(label);
        return label;
    }
    case ControlKind::ComboBox: {
        // The field takes exactly what is typed: no completion, nothing added to the list.
        auto* combo = new QComboBox(window);
        // This comes first because the line edit exists only in an editable combo box, and the
        // completer and the text set below belong to it.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->setEditText(qtText(row.text));
        return combo;
    }
    case ControlKind::PushButton: {
        // autoDefault on a plain window: Enter presses the focused button and no other.
        auto* button = new QPushButton(qtText(row.text), window);
        button->setAutoDefault(true);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(qtText(row.text), window);
    case ControlKind::Picture: {
        auto* picture = new QLabel(window);
        picture->setPixmap(QPixmap(QStringLiteral(":/assets/") + qtText(row.text)));
        return picture;
    }
    case ControlKind::Outline: {
        auto* outline = new QFrame(window);
        drawBox(outline);
        // The frame covers its whole rectangle, not just the border, so mouse events have to pass
        // through to whatever lies beneath.
        outline->setAttribute(Qt::WA_TransparentForMouseEvents);
        return outline;
    }
    }
    return nullptr;
}

void createControl(QWidget* window, const Control& row)
{
    QWidget* control = createWidget(window, row);
    // controlWidget() finds the control by this name, so it must be set before labels are joined
    // and the tab order is built.
    control->setObjectName(qtText(row.name));
    control->setGeometry(twipsRect(row.place));
    // Colour, font and spoken name are optional: a row without one keeps what the toolkit gives
    // the widget.
    if (row.colour) setTextColour(control, *row.colour);
    if (!row.font.family.empty()) control->setFont(displayFont(row.font));
    if (!row.spokenName.empty()) control->setAccessibleName(qtText(row.spokenName));
}

// Screen readers find a field's caption through its label's buddy; the text part inside a
// combo box, where the focus goes, gets the caption as its own name.
void joinLabelsToFields(QWidget* window, const WindowDescription& description)
{
    // Runs once all controls exist, so a label's row may come before the row of the field it
    // names.
    for (const Control& row : description.controls) {
        if (row.names.empty()) continue;
        auto* label = controlWidget<QLabel>(window, row.name);
        auto* field = controlWidget<QWidget>(window, row.names);
        label->setBuddy(field);
        if (auto* combo = qobject_cast<QComboBox*>(field))
            combo->lineEdit()->setAccessibleName(label->text());
    }
}

void setTabOrder(QWidget* window, const WindowDescription& description)
{
    QWidget* previous = nullptr;
    // Links neighbours pairwise: for rows A, B and C, A takes the focus, then A is joined to B and
    // B to C. The pairs must be made in this order for the chain to hold.
    for (const Control* row : grix::ui::tabOrder(description)) {
        auto* control = controlWidget<QWidget>(window, row->name);
        if (previous)
            QWidget::setTabOrder(previous, control);
        else
            control->setFocus();
        previous = control;
    }
}

} // namespace

void buildWindow(QWidget* window, const WindowDescription& description)
{
    window->setObjectName(qtText(description.name));
    window->setWindowTitle(qtText(description.caption));
    window->setWindowIcon(appIcon());
    setFrame(window, description);
    // Qt deletes the window when it closes, so callers must create it with new and not on the
    // stack.
    window->setAttribute(Qt::WA_DeleteOnClose);
    setBackground(window, description);

    for (const Control& row : description.controls)
        createControl(window, row);
    joinLabelsToFields(window, description);
    setTabOrder(window, description);
}
