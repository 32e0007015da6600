#pragma once

// A screen's hero in QML: its icon, tint and backdrop, and the two painted
// items that draw them, the wallpaper (`HeroBackdrop`) and an image icon
// (`HeroIconImage`; a symbol icon is laid out in QML).

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "kit/onboarding/Hero.h"
#include "kit/onboarding/HeroWallpaper.h"

namespace quillet {

class HeroArtwork : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HeroArtwork)
    QML_UNCREATABLE("Made by the screen that shows the hero")
    Q_PROPERTY(QString iconKind READ iconKind CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QColor tint READ tint CONSTANT)
    Q_PROPERTY(bool paintsWallpaper READ paintsWallpaper CONSTANT)

public:
    HeroArtwork(HeroIcon icon, QColor tint, HeroBackdrop backdrop, QObject* parent = nullptr);

    const HeroIcon& icon() const { return icon_; }
    const HeroBackdrop& backdrop() const { return backdrop_; }
    // "appIcon", "image" or "symbol".
    QString iconKind() const;
    QString symbol() const { return icon_.symbol; }
    QColor tint() const { return tint_; }
    bool paintsWallpaper() const { return backdrop_.kind == HeroBackdrop::Kind::wallpaper; }

    // The image an image icon draws: the caller's, or the program's window
    // icon at `side` pixels.
    QImage iconImage(int side) const;
    // The palette the wallpaper is painted with; `tint`, when valid, stands
    // in for the artwork's own (a tint on its way to another).
    HeroPalette wallpaperPalette(const QColor& tint = QColor()) const;

private:
    HeroIcon icon_;
    QColor tint_;
    HeroBackdrop backdrop_;
};

// The wallpaper, painted at the item's width from the top; nothing for a
// custom backdrop. Hidden from assistive technologies; takes no clicks.
// `tint`, when set, is the tint a tint palette is made from instead of the
// artwork's, so that a screen can animate a change of tint.
class HeroBackdropItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HeroBackdrop)
    Q_PROPERTY(quillet::HeroArtwork* artwork READ artwork WRITE setArtwork NOTIFY inputsChanged)
    Q_PROPERTY(double iconCentre READ iconCentre WRITE setIconCentre NOTIFY inputsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY inputsChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY inputsChanged)
    Q_PROPERTY(double paintedHeight READ paintedHeight NOTIFY inputsChanged)

public:
    explicit HeroBackdropItem(QQuickItem* parent = nullptr);

    HeroArtwork* artwork() const { return artwork_; }
    void setArtwork(HeroArtwork* artwork);
    double iconCentre() const { return iconCentre_; }
    void setIconCentre(double centre);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);
    // The height the wallpaper covers, shadows included.
    double paintedHeight() const;

    // What `paint` draws for the item's present size and screen.
    HeroWallpaperInputs inputs() const;
    void paint(QPainter* painter) override;

signals:
    void inputsChanged();

private:
    HeroArtwork* artwork_ = nullptr;
    double iconCentre_ = 84;
    bool dark_ = false;
    QColor tint_;
};

// An image icon, drawn smoothly and fitted to the item, centred.
class HeroIconImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(HeroIconImage)
    Q_PROPERTY(quillet::HeroArtwork* artwork READ artwork WRITE setArtwork NOTIFY artworkChanged)

public:
    explicit HeroIconImage(QQuickItem* parent = nullptr);

    HeroArtwork* artwork() const { return artwork_; }
    void setArtwork(HeroArtwork* artwork);
    void paint(QPainter* painter) override;

signals:
    void artworkChanged();

private:
    HeroArtwork* artwork_ = nullptr;
};

}  // namespace quillet
