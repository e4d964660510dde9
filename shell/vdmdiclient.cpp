// The MDI client of the main frame and its product picture.
#include "shell/vdmdiclient.h"

#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>

#include "platform/resourceregistry.h"

namespace {

// The client's widget: the MDI area, drawing the picture over its background while empty.
// Every paint of the whole area draws the whole picture, so it appears in one piece and
// re-centred; a partial paint asks for a paint of the whole area.
class PictureArea : public QMdiArea {
public:
    PictureArea(const VDMDIClient* owner, QWidget* parent) : QMdiArea(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        if (!owner_->ShowsPicture() || owner_->Picture().isNull())
            return;
        // A partial repaint (the last child closed, a corner uncovered) would show only that
        // piece of the picture: widen it to the whole client.
        if (!(QRegion(viewport()->rect()) - event->region()).isEmpty())
            viewport()->update();
        const QImage& picture = owner_->Picture();
        const fw::Point origin =
            VDMDIClient::PictureOrigin(width(), height(), picture.width(), picture.height());
        QPainter painter(viewport());
        painter.drawImage(origin.x, origin.y, picture);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMdiArea::resizeEvent(event);
        viewport()->update();
    }

private:
    const VDMDIClient* owner_;
};

}  // namespace

VDMDIClient::VDMDIClient() : Bitmap(fw::ResourceRegistry::Instance().LoadPicture("BMP_VELDRIX")) {}

fw::Point VDMDIClient::PictureOrigin(int clientWidth, int clientHeight, int pictureWidth,
                                     int pictureHeight)
{
    return fw::Point{(clientWidth - pictureWidth) / 2, (clientHeight - pictureHeight) / 2};
}

bool VDMDIClient::ShowsPicture() const
{
    return MdiChildren().empty();
}

QWidget* VDMDIClient::MakeWidget(QWidget* parentWidget)
{
    auto* area = new PictureArea(this, parentWidget);
    area->setActivationOrder(QMdiArea::CreationOrder);
    return area;
}
