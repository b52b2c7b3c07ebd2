// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The form's small picture components: the picture buttons and the separator.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace quilby {

/// A picture that sizes itself to its picture, drawn transparent: every pixel
/// of the colour of its lower-left pixel is left out. Clicked by a left press
/// and release on it.
class TImageBouton final : public QWidget {
    Q_OBJECT
public:
    explicit TImageBouton(QWidget* Parent = nullptr);
    /// Takes `Image` (a null image leaves the button empty, 0 by 0).
    void DefinirImage(const QImage& Image);

signals:
    void clique(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* Evenement) override;
    void mousePressEvent(QMouseEvent* Evenement) override;
    void mouseReleaseEvent(QMouseEvent* Evenement) override;

private:
    QPixmap FImage;
    bool FAppuye = false;
};

/// A vertical dash-dot black line one pixel wide, down the left edge of its
/// rectangle: the separator between the pads.
class TFormeSeparation final : public QWidget {
public:
    explicit TFormeSeparation(QWidget* Parent = nullptr) : QWidget(Parent) {}

protected:
    void paintEvent(QPaintEvent* Evenement) override;
};

} // namespace quilby
