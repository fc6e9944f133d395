#pragma once

#include "import/VXFitDecoder.h"
#include "import/VXFitMessages.h"

#include <cstdint>

// The call interface the FIT import, the FIT probes and the format detection drive: a thin layer
// over VXFitDecoder. Each decoding owns one state; feed the file's bytes in order, and after
// FIT_CONVERT_MESSAGE_AVAILABLE (or FIT_CONVERT_END_OF_FILE) call FitConvert_Read again with the
// same chunk.

using FitConvertState = VXFitDecoder;

enum FitConvertReturn : int {
    FIT_CONVERT_CONTINUE = VXFitDecoder::kContinue,
    FIT_CONVERT_MESSAGE_AVAILABLE = VXFitDecoder::kMessageAvailable,
    FIT_CONVERT_ERROR = VXFitDecoder::kError,
    FIT_CONVERT_END_OF_FILE = VXFitDecoder::kEndOfFile,
    FIT_CONVERT_PROTOCOL_VERSION_NOT_SUPPORTED = VXFitDecoder::kProtocolVersionNotSupported,
    FIT_CONVERT_DATA_TYPE_NOT_SUPPORTED = VXFitDecoder::kDataTypeNotSupported,
};

void FitConvert_Init(FitConvertState* state, bool readFileHeader);
FitConvertReturn FitConvert_Read(FitConvertState* state, void const* data, uint32_t size);
uint16_t FitConvert_GetMessageNumber(FitConvertState const* state);
// The structure of the reported message (FIT_RECORD_MESG for FIT_MESG_NUM_RECORD, ...); valid until
// the next FitConvert_Read.
void const* FitConvert_GetMessageData(FitConvertState const* state);
// Takes a template activity message. Decoding keeps no field state that it could restore, so the
// call changes nothing; it is kept for the callers that make it.
void FitConvert_RestoreFields(FitConvertState* state, FIT_ACTIVITY_MESG const* mesg);
