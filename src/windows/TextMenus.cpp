// The Text Pad's commands, menus, tool bar, context menu and enabling rules.
#include "windows/Text.h"

#include "app/Actions.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// One drawn fallback per formatting command. drawGlyph switches on it.
enum class Glyph { Bold, Italic, Underline, Bullets, Left, Center, Right };

// Where the desktop's icon theme has no formatting icons, drawn ones say the same.
QPixmap drawGlyph(Glyph glyph, int size) {
    // The transparent fill lets only the strokes show on any tool bar background.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ink is the palette's button text colour, so the drawn icons follow light and dark
    // palettes.
    const QColor ink = QApplication::palette().color(QPalette::ButtonText);
    // The pen width scales with the size: 1 pixel at 16, and 2 pixels at 24 and at 32.
    painter.setPen(QPen(ink, qMax(1, size / 12)));
    const auto letter = [&](const QString& text, bool bold, bool italic, bool underline) {
        QFont font(u"Serif"_s);
        // Letters are three quarters of the square, for example 12 pixels at size 16.
        font.setPixelSize(size * 3 / 4);
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    };
    const int step = size / 5;
    const auto lines = [&](Qt::Alignment align, int indent) {
        for (int i = 0; i < 4; ++i) {
            // Four rules one step apart. At size 16 the step is 3, so y runs 2, 5, 8 and 11.
            const int y = step / 2 + i * step + step / 2;
            const int full = size - 2 - indent;
            // Every second rule is two thirds long, which gives the ragged edge that shows the
            // alignment. At size 16 with no indent, full is 14 and the short rules are 9.
            const int length = (i % 2) ? full * 2 / 3 : full;
            int x = 1 + indent;
            // Only left alignment uses the indent. Centred rules are placed around the middle, and
            // right-aligned rules end one pixel from the edge.
            if (align == Qt::AlignHCenter)
                x = (size - length) / 2;
            else if (align == Qt::AlignRight)
                x = size - 1 - length;
            painter.drawLine(x, y, x + length, y);
        }
    };
    switch (glyph) {
    case Glyph::Bold:
        letter(u"B"_s, true, false, false);
        break;
    case Glyph::Italic:
        letter(u"I"_s, false, true, false);
        break;
    case Glyph::Underline:
        letter(u"U"_s, false, false, true);
        break;
    case Glyph::Bullets:
        // Bullets shift the rules right by a third of the size and put two filled dots in the left
        // margin, beside the first and third rules.
        lines(Qt::AlignLeft, size / 3);
        painter.setBrush(ink);
        for (int i = 0; i < 4; i += 2)
            painter.drawEllipse(QPointF(size / 8.0 + 1, step + i * step), size / 12.0, size / 12.0);
        break;
    case Glyph::Left:
        lines(Qt::AlignLeft, 0);
        break;
    case Glyph::Center:
        lines(Qt::AlignHCenter, 0);
        break;
    case Glyph::Right:
        lines(Qt::AlignRight, 0);
        break;
    }
    return pixmap;
}

QIcon formatIcon(const char* themeName, Glyph glyph) {
    const QString name = QString::fromLatin1(themeName);
    // A theme icon wins if one exists. Otherwise, drawn pixmaps at 16, 24 and 32 let QIcon pick
    // the closest size wherever the icon is shown.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(drawGlyph(glyph, size));
    return icon;
}

} // namespace

// Each command is registered through m_actions->add with an object name, a caption, a handler and
// an optional shortcut. The returned QAction is kept in the matching public field, which the
// menus, the tool bar and the enabling rules then use.
void TfrmText::createActions() {
    actFileNew = m_actions->add("actFileNew", tr("&New"), [this] { actFileNewExecute(); });
    actFileOpen = m_actions->add(
        "actFileOpen", tr("&Open..."), [this] { actFileOpenAccept(); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    actFileSave = m_actions->add("actFileSave", tr("&Save"), [this] { saveFile(); });
    actFileSaveAs = m_actions->add("actFileSaveAs", tr("Save &As..."), [this] { saveFileAs(); });
    // Both print commands go through printSetup: Print Setup passes 0 and Page Setup passes 1, and
    // the loaded module receives that number.
    actFilePrintSetup =
        m_actions->add("actFilePrintSetup", tr("Print Set&up..."), [this] { printSetup(0); });
    actFilePageSetup =
        m_actions->add("actFilePageSetup", tr("&Page Setup..."), [this] { printSetup(1); });
    actStayOnTop =
        m_actions->add("actStayOnTop", tr("S&tay On Top"), [this] { actStayOnTopExecute(); });
    // actStayOnTopExecute reads this mark after the toggle to set the window flag, so the action
    // must be checkable. It starts checked.
    actStayOnTop->setCheckable(true);
    actStayOnTop->setChecked(true);
    // close() goes through closeEvent, the same path as the window frame's close button.
    actClose = m_actions->add("actClose", tr("&Close"), [this] { close(); });

    actEditUndo = m_actions->add(
        "actEditUndo", tr("&Undo"), [this] { txtPad->undo(); }, QKeySequence::Undo);
    actEditCut = m_actions->add(
        "actEditCut", tr("Cu&t"), [this] { txtPad->cut(); }, QKeySequence::Cut);
    actEditCopy = m_actions->add(
        "actEditCopy", tr("&Copy"), [this] { txtPad->copy(); }, QKeySequence::Copy);
    actEditPaste = m_actions->add(
        "actEditPaste", tr("&Paste"), [this] { txtPad->paste(); }, QKeySequence::Paste);
    // A copy of the cursor still edits the same document. removeSelectedText does nothing when
    // there is no selection.
    actEditDelete = m_actions->add(
        "actEditDelete", tr("&Delete"), [this] { txtPad->textCursor().removeSelectedText(); },
        QKeySequence(Qt::Key_Delete));
    actEditSelectAll = m_actions->add(
        "actEditSelectAll", tr("Select &All"), [this] { txtPad->selectAll(); },
        QKeySequence::SelectAll);

    actSearchFind = m_actions->add(
        "actSearchFind", tr("&Find..."), [this] { showFind(false); },
        QKeySequence(Qt::CTRL | Qt::Key_F));
    // Find Next continues from the cursor, while Find First passes true to start from the top.
    // Both share findNext.
    actSearchFindNext = m_actions->add(
        "actSearchFindNext", tr("Find &Next"), [this] { findNext(false); },
        QKeySequence(Qt::Key_F3));
    actSearchReplace =
        m_actions->add("actSearchReplace", tr("&Replace"), [this] { showFind(true); });
    actSearchFindFirst =
        m_actions->add("actSearchFindFirst", tr("F&ind First"), [this] { findNext(true); });
    actSearchGoto = m_actions->add(
        "actSearchGoto", tr("&Goto Line..."), [this] { actSearchGotoExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_G));

    actFormatFontEdit = m_actions->add("actFormatFontEdit", tr("Select &Font..."),
                                       [this] { actFormatFontEditExecute(); });
    actToolsWordWrap =
        m_actions->add("actToolsWordWrap", tr("&Word Wrap"), [this] { actToolsWordWrapExecute(); });
    actToolsWordWrap->setCheckable(true);
    // Checked at the start, which matches QTextEdit's default wrap at the widget width.
    actToolsWordWrap->setChecked(true);

    actToolsAddTerms = m_actions->add("actToolsAddTerms", tr("&Export Terms"),
                                      [this] { actToolsAddTermsExecute(); });
    actToolsDisplayTerms = m_actions->add("actToolsDisplayTerms", tr("&Import Terms"),
                                          [this] { actToolsDisplayTermsExecute(); });
    actToolsRemoveDuplicates = m_actions->add("actToolsRemoveDuplicates", tr("&Remove Duplicates"),
                                              [this] { actToolsRemoveDuplicatesExecute(); });
    actSort = m_actions->add("actSort", tr("&Sort"), [this] { actSortExecute(); });
}

// txtPad must exist before this runs, because the handlers and the final connect use it.
void TfrmText::createFormatActions() {
    // The enabling rules set the check marks from the text before a handler runs, so each
    // switch reads the text's state rather than its own mark.
    actFormatBold = m_actions->add(
        "actFormatBold", tr("&Bold"),
        [this] {
            QTextCharFormat format;
            // Any weight from DemiBold up counts as bold, the same threshold actmTextUpdate uses
            // for the check mark, so a semibold run turns normal.
            const bool bold = txtPad->currentCharFormat().fontWeight() >= QFont::DemiBold;
            format.setFontWeight(bold ? QFont::Normal : QFont::Bold);
            // Only the property set in format changes, so the selection keeps its other character
            // properties.
            txtPad->mergeCurrentCharFormat(format);
        },
        QKeySequence(Qt::CTRL | Qt::Key_B), tr("Bold"));
    actFormatItalic = m_actions->add(
        "actFormatItalic", tr("&Italic"),
        [this] {
            QTextCharFormat format;
            format.setFontItalic(!txtPad->currentCharFormat().fontItalic());
            txtPad->mergeCurrentCharFormat(format);
        },
        QKeySequence(Qt::CTRL | Qt::Key_I), tr("Italic"));
    actFormatUnderline = m_actions->add(
        "actFormatUnderline", tr("&Underline"),
        [this] {
            QTextCharFormat format;
            format.setFontUnderline(!txtPad->currentCharFormat().fontUnderline());
            txtPad->mergeCurrentCharFormat(format);
        },
        QKeySequence(Qt::CTRL | Qt::Key_U), tr("Underline"));
    actFormatBullets = m_actions->add(
        "actFormatBullets", tr("&Bullets"),
        [this] {
            QTextCursor cursor = txtPad->textCursor();
            // One edit block makes the whole bullet change a single undo step.
            cursor.beginEditBlock();
            // Inside a list, every block from the selection's start to its end leaves its own list
            // and gets a zero indent, so the former items sit at the margin. Outside a list, the
            // selection becomes one new disc list.
            if (cursor.currentList()) {
                const QTextBlock first = cursor.document()->findBlock(cursor.selectionStart());
                const QTextBlock last = cursor.document()->findBlock(cursor.selectionEnd());
                for (QTextBlock b = first; b.isValid(); b = b.next()) {
                    if (QTextList* own = b.textList())
                        own->remove(b);
                    QTextCursor indent(b);
                    QTextBlockFormat plain = b.blockFormat();
                    plain.setIndent(0);
                    indent.setBlockFormat(plain);
                    // The loop stops after the block holding the selection's end. isValid also
                    // ends it at the document's end.
                    if (b == last)
                        break;
                }
            } else {
                cursor.createList(QTextListFormat::ListDisc);
            }
            cursor.endEditBlock();
        },
        {}, tr("Bullets"));
    // Checkable so that actmTextUpdate can show the state of the text under the cursor.
    for (QAction* action : {actFormatBold, actFormatItalic, actFormatUnderline, actFormatBullets})
        action->setCheckable(true);

    // A QActionGroup is exclusive by default, so checking one alignment unchecks the other two.
    auto* alignment = new QActionGroup(this);
    const auto align = [this, alignment](const char* name, const QString& caption,
                                         const QString& hint, Qt::Alignment value) {
        QAction* action = m_actions->add(
            name, caption, [this, value] { txtPad->setAlignment(value | Qt::AlignAbsolute); }, {},
            hint);
        action->setCheckable(true);
        action->setData(int(value));
        alignment->addAction(action);
        return action;
    };
    actFormatAlignLeft =
        align("actFormatAlignLeft", tr("Align &Left"), tr("Align Left"), Qt::AlignLeft);
    actFormatAlignCenter =
        align("actFormatAlignCenter", tr("&Center"), tr("Center"), Qt::AlignHCenter);
    actFormatAlignRight =
        align("actFormatAlignRight", tr("Align &Right"), tr("Align Right"), Qt::AlignRight);
    // Left is checked first, matching a new document's alignment.
    actFormatAlignLeft->setChecked(true);

    actFormatBold->setIcon(formatIcon("format-text-bold", Glyph::Bold));
    actFormatItalic->setIcon(formatIcon("format-text-italic", Glyph::Italic));
    actFormatUnderline->setIcon(formatIcon("format-text-underline", Glyph::Underline));
    actFormatBullets->setIcon(formatIcon("format-list-unordered", Glyph::Bullets));
    actFormatAlignLeft->setIcon(formatIcon("format-justify-left", Glyph::Left));
    actFormatAlignCenter->setIcon(formatIcon("format-justify-center", Glyph::Center));
    actFormatAlignRight->setIcon(formatIcon("format-justify-right", Glyph::Right));

    // A change of format at the cursor asks m_actions for an update, so the check marks follow the
    // text as the cursor moves.
    connect(txtPad, &QTextEdit::currentCharFormatChanged, this,
            [this] { m_actions->scheduleUpdate(); });
}

void TfrmText::createMenus() {
    // menuBar() creates the bar on its first call.
    ActionMainMenuBar = menuBar();
    ActionMainMenuBar->setObjectName(u"ActionMainMenuBar"_s);

    QMenu* file = ActionMainMenuBar->addMenu(tr("F&ile"));
    file->addActions({actFileNew, actFileOpen, actFileSave, actFileSaveAs});
    file->addSeparator();
    file->addActions({actFilePrintSetup, actFilePageSetup});
    file->addSeparator();
    file->addAction(actStayOnTop);
    file->addSeparator();
    file->addAction(actClose);

    QMenu* edit = ActionMainMenuBar->addMenu(tr("&Edit"));
    edit->addAction(actEditUndo);
    edit->addSeparator();
    edit->addActions({actEditCut, actEditCopy, actEditPaste, actEditDelete});
    edit->addSeparator();
    edit->addAction(actEditSelectAll);

    QMenu* search = ActionMainMenuBar->addMenu(tr("&Search"));
    search->addActions({actSearchFind, actSearchFindNext, actSearchReplace, actSearchFindFirst});
    search->addSeparator();
    search->addAction(actSearchGoto);

    QMenu* format = ActionMainMenuBar->addMenu(tr("&Format"));
    format->addAction(actFormatFontEdit);
    format->addSeparator();
    format->addAction(actToolsWordWrap);

    QMenu* tools = ActionMainMenuBar->addMenu(tr("&Tools"));
    tools->addActions({actToolsAddTerms, actToolsDisplayTerms, actToolsRemoveDuplicates, actSort});

    // The enabling rules run as each menu opens, so the enabled states are current when the items
    // are seen.
    for (QMenu* menu : {file, edit, search, format, tools})
        connect(menu, &QMenu::aboutToShow, m_actions, &ActionList::update);

    // The context menu holds only the clipboard, undo and select-all commands, and shares their
    // QAction objects with the Edit menu.
    pmText = new QMenu(this);
    pmText->setObjectName(u"pmText"_s);
    pmText->addAction(actEditUndo);
    pmText->addSeparator();
    pmText->addActions({actEditCut, actEditCopy, actEditPaste});
    pmText->addSeparator();
    pmText->addAction(actEditSelectAll);
}

void TfrmText::createToolBar() {
    ActionToolBar = addToolBar(tr("Format"));
    ActionToolBar->setObjectName(u"ActionToolBar"_s);
    ActionToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ActionToolBar->setMovable(false);
    // 16 pixels matches the smallest drawn fallback pixmap.
    ActionToolBar->setIconSize(QSize(16, 16));
    ActionToolBar->addActions({actFormatBold, actFormatItalic, actFormatUnderline});
    ActionToolBar->addSeparator();
    ActionToolBar->addAction(actFormatBullets);
    ActionToolBar->addSeparator();
    ActionToolBar->addActions({actFormatAlignLeft, actFormatAlignCenter, actFormatAlignRight});
}

void TfrmText::showContextMenu(const QPoint& position) {
    // The rules run before the popup, as they do for the menu bar. The position arrives in
    // viewport coordinates and is mapped to the screen.
    m_actions->update();
    pmText->popup(txtPad->viewport()->mapToGlobal(position));
}

void TfrmText::actmTextUpdate() {
    // A read-only pad disables every command that changes the text, but Copy and Select All keep
    // working.
    const bool editable = !txtPad->isReadOnly();
    const QTextCursor cursor = txtPad->textCursor();
    const bool selection = cursor.hasSelection();
    // Save is offered only while there are unsaved changes.
    actFileSave->setEnabled(Modified);
    actEditUndo->setEnabled(editable && txtPad->document()->isUndoAvailable());
    actEditCut->setEnabled(editable && selection);
    actEditCopy->setEnabled(selection);
    actEditDelete->setEnabled(editable && selection);
    actEditPaste->setEnabled(editable && txtPad->canPaste());
    actEditSelectAll->setEnabled(!txtPad->document()->isEmpty());
    actSearchReplace->setEnabled(editable);

    const QTextCharFormat format = txtPad->currentCharFormat();
    for (QAction* action : {actFormatBold, actFormatItalic, actFormatUnderline, actFormatBullets,
                            actFormatAlignLeft, actFormatAlignCenter, actFormatAlignRight})
        action->setEnabled(editable);
    actFormatBold->setChecked(format.fontWeight() >= QFont::DemiBold);
    actFormatItalic->setChecked(format.fontItalic());
    actFormatUnderline->setChecked(format.fontUnderline());
    actFormatBullets->setChecked(cursor.currentList() != nullptr);
    // Only the horizontal bits count, and centre is tested before right. Justified text, or text
    // with no horizontal alignment set, checks Align Left.
    const Qt::Alignment horizontal = txtPad->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        actFormatAlignCenter->setChecked(true);
    else if (horizontal & Qt::AlignRight)
        actFormatAlignRight->setChecked(true);
    else
        actFormatAlignLeft->setChecked(true);
}
