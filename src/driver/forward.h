// Declarations of the card's link for headers that only name them.
#pragma once

namespace driver {

class Card;

}  // namespace driver
