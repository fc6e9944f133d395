/*
 * Forwards each decoding call to the decoder object that serves as the state. A null state makes
 * initialising do nothing, reading return an error, and the message queries return 0 and null.
 */
#include "import/VXFitConvert.h"

void FitConvert_Init(FitConvertState* state, bool readFileHeader)
{
    if (state)
        state->reset(readFileHeader);
}

FitConvertReturn FitConvert_Read(FitConvertState* state, void const* data, uint32_t size)
{
    if (!state)
        return FIT_CONVERT_ERROR;
    return static_cast<FitConvertReturn>(state->read(data, size));
}

uint16_t FitConvert_GetMessageNumber(FitConvertState const* state)
{
    return state ? state->messageNumber() : 0;
}

void const* FitConvert_GetMessageData(FitConvertState const* state)
{
    return state ? state->messageData() : nullptr;
}

void FitConvert_RestoreFields(FitConvertState*, FIT_ACTIVITY_MESG const*)
{
}
