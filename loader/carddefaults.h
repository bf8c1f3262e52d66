#pragma once
// The default contents of card fields ("standaardinhoud") outside the card
// form: the value a field's default kind gives for the current card or for
// a new card, and the defaults a new card receives (moments C and A, with
// the fields that follow a link field computed again after it).
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// Field n's default content (at most 80). A new card is the card after the
// last one of its table as the table file counts them now; else the card
// is IdxDataRef. IdxKey, IdxDataRef and IdxOk are as they were afterwards.
std::string CardFieldDefault(CardLayout& L, int n, bool newCard);
// The defaults of a new card in the record buffers (the current card is the
// one added last, which kind Y reads).
void ApplyFieldDefaults(CardLayout& L);

}  // namespace fc
