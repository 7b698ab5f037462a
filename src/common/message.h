#pragma once

#include <string>
#include <vector>

namespace plexor {

// How the user interface presents a message: an error box with one OK button,
// a question with Yes and No, a plain box with OK and no icon, or a warning
// box with OK (something the user must know that is not an error).
enum class MessageKind { Error, Question, Plain, Warning };

// A message the core hands to whoever shows it. `slot` is the language-table
// slot the text came from (kNoSlot when the text is composed without one);
// `text` is the finished text in the language current when it was composed.
struct Message {
    static constexpr int kNoSlot = -1;

    MessageKind kind = MessageKind::Error;
    int slot = kNoSlot;
    std::string text;

    friend bool operator==(const Message&, const Message&) = default;
};

inline Message error_message(int slot, std::string text) {
    return Message{MessageKind::Error, slot, std::move(text)};
}
inline Message warning_message(int slot, std::string text) {
    return Message{MessageKind::Warning, slot, std::move(text)};
}
inline Message plain_message(std::string text) {
    return Message{MessageKind::Plain, Message::kNoSlot, std::move(text)};
}

// Receives messages while an operation goes on (the operation continues
// afterwards, unlike an error returned as its result). The GUI shows each one;
// the command line prints it; tests collect it.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void show(const Message& message) = 0;
    // Answers a question: true for Yes.
    virtual bool ask(const Message& question) = 0;
};

// A sink that keeps every message and answers questions with a fixed reply.
class CollectingSink final : public MessageSink {
  public:
    explicit CollectingSink(bool answer = true) : answer_(answer) {}
    void show(const Message& message) override { messages.push_back(message); }
    bool ask(const Message& question) override {
        messages.push_back(question);
        return answer_;
    }
    std::vector<Message> messages;

  private:
    bool answer_;
};

}  // namespace plexor
