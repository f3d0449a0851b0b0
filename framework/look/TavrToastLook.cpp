/*
 * Derives a toast's text and frame colours from the box colour the theme gives for white, and adds
 * a picture for the stop-mark face only.
 */
#include "framework/look/TavrToastLook.h"

#include "framework/core/TavrTimeMessage.h"
#include "framework/look/MdColors.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"

static_assert(ToastFaceStopMark == faceStopMark && ToastFaceNewTask == faceNewTask &&
                  ToastFaceNoFilter == faceNoFilter && ToastFaceNewMess == faceNewMess,
              "the toast's faces are the image source's face kinds");

void ThemedToastLook(int Face, TToastLook& Look)
{
    Look.Back = ThemeColor(clWhite, false);
    Look.Fore = ThemeReadable(clBlack, Look.Back, 7);
    Look.Frame = MdMix(Look.Back, Look.Fore, 16);
    // Without an image source or a picture, Look.Picture keeps what the caller put there.
    if (Face == faceStopMark && ImageSource)
        if (const QImage* picture = ImageSource->FacesImg()->FacesGetImage(faceStopMark))
            Look.Picture = *picture;
}
