/*
 * Hands keys over oldest first and keeps the rest queued.
 */
#include "host/common/key_queue.h"

namespace host {

void KeyQueue::deliver(pc::Keyboard& keyboard) {
    while (!keys_.empty() && !keyboard.full()) {
        keyboard.push(keys_.front());
        keys_.pop_front();
    }
}

}  // namespace host
