/*
 * Turns Modbus requests on remote objects into SDO uploads and downloads, and reports back once a
 * request has no transfer left. submit() splits a request into steps queued on the channels of
 * their nodes, run() starts the front step of idle channels, and receive() or process() ends a
 * transfer through end_transfer(), which finishes the job when nothing remains. Neither of those
 * two starts the next step, so the owner has to call run() after them. Since send() may deliver an
 * answer before it returns, state is set up before a request goes out.
 */
#include "twin/sdo_client_service.h"

#include <algorithm>

#include "twin/gateway_choices.h"
#include "twin/object_dictionary.h"
#include "twin/twin_text.h"

namespace plexor::twin {

SdoClientService::SdoClientService(const compiler::CompileTables& tables, Micros timeout)
    : timeout_(timeout) {
    // Maps node and object to a position in `objects_`, so that repeated rows share one object and
    // widen it to their largest size.
    std::map<std::pair<std::uint8_t, std::uint32_t>, std::size_t> seen;
    for (const auto& row : tables.SDO_Client_Table.rows().first(tables.SDO_Client_Table.count())) {
        const sdo::ObjectId id{row.IndexB, row.SubindexB};
        // Kept within what one expedited transfer can carry.
        const std::uint8_t size = std::clamp<std::uint8_t>(row.nbyteB, 1, 4);
        auto [at, added] = seen.emplace(std::pair(row.devIDB, object_key(id)), objects_.size());
        if (added)
            objects_.push_back(Object{row.devIDB, id, size});
        else
            objects_[at->second].size = std::max(objects_[at->second].size, size);
    }
    channel_at_.fill(-1);
    // Channels are added only here; references to them therefore stay valid through the nested
    // calls made while a transfer runs.
    for (const Object& object : objects_) {
        if (channel_at_[object.node] < 0) {
            channel_at_[object.node] = static_cast<std::int16_t>(channels_.size());
            channels_.push_back(Channel{object.node, {}, {}});
        }
    }
}

SdoClientService::Channel& SdoClientService::channel_of(std::uint16_t object) {
    return channels_[static_cast<std::size_t>(channel_at_[objects_[object].node])];
}

bool SdoClientService::submit(std::uint64_t tag, bool read, std::uint16_t address,
                              std::uint16_t count, const std::vector<Use>& uses, Micros now,
                              Link& link) {
    Job job;
    job.tag = tag;
    job.read = read;
    job.address = address;
    job.count = count;
    std::vector<std::uint16_t> objects;
    for (const Use& use : uses) {
        if (std::find(objects.begin(), objects.end(), use.object) == objects.end())
            objects.push_back(use.object);
        // Kept per register, not per object: two registers may fill different bytes of the same
        // object.
        if (!read)
            job.writes.push_back(use);
    }
    for (std::uint16_t object : objects) {
        // A download sends the whole object, so the bytes that the written registers do not cover
        // must first be fetched from the node. Writing one unknown object gives upload then
        // download; once it is known, the download alone.
        if (read || !objects_[object].known)
            job.steps.push_back(Step{true, object});
        if (!read)
            job.steps.push_back(Step{false, object});
    }
    const std::uint64_t id = next_job_++;
    job.remaining = job.steps.size();
    for (std::size_t i = 0; i < job.steps.size(); ++i)
        channel_of(job.steps[i].object).queue.emplace_back(id, i);
    const bool finished = job.remaining == 0;
    jobs_.emplace(id, std::move(job));
    // With no steps there is no transfer whose end could finish the job.
    if (finished)
        finish(id, link);
    else
        run(now, link);
    // finish() erases the job, so its absence means that completed() has been called already, or
    // skipped for a cancelled job.
    return !jobs_.contains(id);
}

void SdoClientService::cancel(std::uint64_t tag) {
    for (auto& [id, job] : jobs_) {
        // Transfers are left running because the channel still has to take their answers; finish()
        // then withholds the reply.
        if (job.tag == tag)
            job.cancelled = true;
    }
}

// Position 0 and positions past the end are skipped. With hi 2 and lo 1, the value 0x1234 leaves
// the bytes 34 12.
void SdoClientService::write(std::span<std::uint8_t> data, std::uint8_t position,
                             std::uint8_t value) {
    if (position >= 1 && position <= data.size())
        data[position - 1u] = value;
}

void SdoClientService::run(Micros now, Link& link) {
    // An answer delivered inside send() can lead back here through submit(); the nested call
    // returns and leaves the loop to the outer one.
    if (running_ || jobs_.empty())
        return;
    running_ = true;
    for (Channel& channel : channels_) {
        while (!channel.transfer.active && !channel.queue.empty()) {
            const auto [id, index] = channel.queue.front();
            channel.queue.pop_front();
            const Job& job = jobs_.at(id);
            // Copied, since the job may be finished and erased before send() returns.
            const Step step = job.steps[index];
            const Object& object = objects_[step.object];
            // Must be active before the request is sent, or receive() would discard an answer that
            // arrives within send().
            channel.transfer = Transfer{true, step.object, step.upload, now + timeout_, id};
            if (step.upload) {
                link.send(sdo::upload_request(object.node, object.id));
            } else {
                // The register values are merged this late so that the preceding upload cannot
                // overwrite them, and so that writes queued one after another build on each other.
                const std::span<std::uint8_t> data = link.bytes(object.store);
                for (const Use& use : job.writes) {
                    if (use.object == step.object) {
                        write(data, use.hi, static_cast<std::uint8_t>(use.value >> 8));
                        write(data, use.lo, static_cast<std::uint8_t>(use.value & 0xFF));
                    }
                }
                link.send(sdo::download_request(object.node, object.id, data));
            }
            // send() delivered the answer of a simulated node already, which
            // ended the transfer; the loop goes on from there.
        }
    }
    running_ = false;
}

// The job is erased after the callback. Map iterators survive insertions, so a request submitted
// from completed() does not disturb `at`.
void SdoClientService::finish(std::uint64_t id, Link& link) {
    const auto at = jobs_.find(id);
    const Job& job = at->second;
    if (!job.cancelled)
        link.completed(job.tag, job.read, job.address, job.count, job.exception);
    jobs_.erase(at);
}

void SdoClientService::end_transfer(std::size_t c, std::uint8_t exception, Link& link) {
    Channel& channel = channels_[c];
    channel.transfer.active = false;
    const std::uint64_t id = channel.transfer.job;
    Job& job = jobs_.at(id);
    --job.remaining;
    // The first failure is the one reported. Take a write of two unknown objects on two nodes, 4
    // steps with both uploads running: one aborts, `remaining` falls to 3, the two queued
    // downloads are dropped, leaving 1, and the other upload's end finishes the job.
    if (exception != 0 && job.exception == 0) {
        job.exception = exception;
        // The request has failed: its transfers still queued are dropped.
        for (Channel& other : channels_) {
            job.remaining -= static_cast<std::size_t>(
                std::erase_if(other.queue, [id](const auto& entry) { return entry.first == id; }));
        }
    }
    if (job.remaining == 0)
        finish(id, link);
}

void SdoClientService::receive(const CanFrame& frame, Link& link) {
    // Unsigned, so an identifier below 0x580 wraps to a huge number and fails the range check
    // below.
    const std::uint32_t node = frame.id - sdo::kResponseBase;
    if (node >= channel_at_.size() || channel_at_[node] < 0)
        return;
    const auto c = static_cast<std::size_t>(channel_at_[node]);
    const Transfer& transfer = channels_[c].transfer;
    if (!transfer.active)
        return;
    Object& object = objects_[transfer.object];
    const sdo::Answer answer = sdo::read_answer(frame, object.id, transfer.upload);
    switch (answer.kind) {
        case sdo::Answer::Kind::Unrelated:
            // The transfer stays active and keeps its deadline.
            return;
        case sdo::Answer::Kind::Uploaded: {
            const std::span<std::uint8_t> data = link.bytes(object.store);
            // Cleared first, so that an answer shorter than the store leaves no old bytes behind
            // it.
            std::fill(data.begin(), data.end(), std::uint8_t{0});
            std::copy_n(answer.bytes.begin(), std::min<std::size_t>(answer.size, data.size()),
                        data.begin());
            object.known = true;
            end_transfer(c, 0, link);
            return;
        }
        case sdo::Answer::Kind::Downloaded:
            // The store already holds the values sent, merged by run() before the download.
            object.known = true;
            end_transfer(c, 0, link);
            return;
        case sdo::Answer::Kind::Aborted:
            link.event("SDO " + std::string(transfer.upload ? "upload" : "download") + " of node " +
                       std::to_string(object.node) + " " + hex(object.id.index, 4) + ":" +
                       hex(object.id.sub_index, 2) + " aborted with " + hex(answer.abort, 8));
            // What the node holds is not known after a failed download.
            if (!transfer.upload)
                object.known = false;
            end_transfer(c, kGatewayChoices.sdo_abort_exception, link);
            return;
        case sdo::Answer::Kind::Unsupported:
            end_transfer(c, kGatewayChoices.sdo_abort_exception, link);
            // Tells the node to give up the segmented upload it has opened.
            link.send(
                sdo::abort_frame(sdo::kRequestBase + object.node, object.id, sdo::kAbortCommand));
            return;
    }
}

void SdoClientService::forget() {
    // The next write to such an object uploads it again before changing it.
    for (Object& object : objects_)
        object.known = false;
}

std::optional<Micros> SdoClientService::next_due() const {
    std::optional<Micros> next;
    for (const Channel& channel : channels_) {
        if (channel.transfer.active && (!next || channel.transfer.deadline < *next))
            next = channel.transfer.deadline;
    }
    return next;
}

// Compares no deadline with the current time, so it must be called only once next_due() is
// reached. One transfer ends per call; with equal deadlines the lowest channel goes first.
void SdoClientService::process(Link& link) {
    // The first channel of the earliest time-out.
    std::optional<std::size_t> due;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const Transfer& transfer = channels_[c].transfer;
        if (transfer.active && (!due || transfer.deadline < channels_[*due].transfer.deadline))
            due = c;
    }
    if (!due)
        return;
    const Transfer& transfer = channels_[*due].transfer;
    Object& object = objects_[transfer.object];
    link.event("SDO " + std::string(transfer.upload ? "upload" : "download") + " of node " +
               std::to_string(object.node) + " " + hex(object.id.index, 4) + ":" +
               hex(object.id.sub_index, 2) + " timed out");
    // The node may or may not have taken the value, so the next write has to read it back first.
    if (!transfer.upload)
        object.known = false;
    end_transfer(*due, kGatewayChoices.sdo_timeout_exception, link);
    link.send(sdo::abort_frame(sdo::kRequestBase + object.node, object.id, sdo::kAbortTimedOut));
}

}  // namespace plexor::twin
