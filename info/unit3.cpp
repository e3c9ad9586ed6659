#include "info/unit3.h"

#include "platform/text/program.h"
#include "platform/ui/interaction.h"
#include "platform/ui/utf8.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QPalette>

#include <string_view>

namespace {

using ui::fromUtf8;

QByteArray readResource(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TForm3::TForm3(ui::TForm* owner)
    : ui::TForm(owner, Border::Tool, "О программе", 279, 184),
      Image1(new ui::TImage(client(), QRect(16, 16, 97, 97))),
      Label1(new ui::TLabel(client(), QPoint(160, 72), "Бета-версия")),
      Label2(new ui::TLabel(client(), QPoint(128, 32), "Тайновязь")),
      Label3(new ui::TLabel(client(), QPoint(56, 128), "Автор программы: " + fromUtf8(program::AuthorName))),
      Label4(new ui::TLabel(client(), QPoint(40, 152), "Сайт программы:")),
      Label5(new ui::TLabel(client(), QPoint(136, 152), fromUtf8(program::SiteAddress)))
{
    ui::TJPEGImage photo;
    photo.loadFromBytes(readResource(":/info/burchik.jpg"));
    Image1->setPicture(photo.image());
    Image1->setToolTip("Бурчик приветствует пользователя программы своего друга!");
    // A picture has no text: a screen reader names the link by its hint.
    Image1->setAccessibleName(Image1->toolTip());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setOnClick([this] { Image1Click(); });

    // Z003 is the chancery face with Cyrillic that Debian has.
    QFont title;
    title.setFamilies({"Monotype Corsiva", "Z003"});
    title.setPixelSize(27);
    title.setWeight(QFont::Normal);
    title.setStyle(QFont::StyleNormal);
    Label2->setFont(title);

    QFont link = Label5->font();
    link.setUnderline(true);
    Label5->setFont(link);
    QPalette blue = Label5->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label5->setPalette(blue);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setOnClick([this] { Label5Click(); });
    // The window opens with the focus on neither link, so that Enter opens a
    // page only once Tab has chosen one.
    client()->setFocus();
}

void TForm3::Label5Click() { ui::webBrowser().open(fromUtf8(program::SiteAddress)); }

void TForm3::Image1Click() { ui::webBrowser().open(fromUtf8(program::DogPageAddress)); }
