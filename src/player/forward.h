// Declarations of the player link and the transport for headers that only name them.
#pragma once

namespace player {

class PlayerLink;
class Transport;

}  // namespace player
