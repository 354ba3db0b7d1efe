/*
 * Compiles the coder instantiations that the header declares extern, so code including it links to
 * these copies.
 */
#include "objects/Encoders.h"

template class CEncoderFELICS<uint8_t, uint32_t>;
template class CEncoderFELICS<uint16_t, uint32_t>;
template class CEncoderFELICS<uint8_t, uint16_t>;
template class CEncoderFELICS<uint16_t, uint16_t>;
template class CEncoderFELICS<uint32_t, uint16_t>;
template class CEncoderRLE<uint8_t>;
template class CEncoderRLE<uint16_t>;
