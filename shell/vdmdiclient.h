// VDMDIClient: the main frame's MDI client, which shows the product picture centred in the
// empty client area while no MDI child is open.
#pragma once

#include <QImage>

#include "platform/mdi.h"

class VDMDIClient : public fw::MdiClient {
public:
    VDMDIClient();

    // Where the picture goes in a client of that outer size: centred, each offset truncated
    // toward zero (negative when the client is smaller, so the picture is clipped evenly).
    static fw::Point PictureOrigin(int clientWidth, int clientHeight, int pictureWidth,
                                   int pictureHeight);
    const QImage& Picture() const { return Bitmap; }
    // Whether the picture is drawn now: only while no MDI child is open (a minimised one counts).
    bool ShowsPicture() const;

protected:
    QWidget* MakeWidget(QWidget* parentWidget) override;

private:
    QImage Bitmap;  // BMP_VELDRIX
};
