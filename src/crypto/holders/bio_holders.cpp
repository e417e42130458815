/*
 * Makes, writes, flushes and frees OpenSSL BIOs, and adapts a DataWriter to OpenSSL through a
 * table of callbacks. OpenSSL's C code calls those callbacks, so no exception may pass through
 * them; a failure travels as a return value until WriteToBIO or another caller turns it into a
 * named exception.
 */
#include "crypto/holders/bio_holders.h"

#include <algorithm>
#include <cstring>

#include "crypto/errors/openssl_error_family.h"

namespace {

DataWriter* WriterOf(BIO* bio) { return static_cast<DataWriter*>(BIO_get_data(bio)); }

// The writer either takes the whole range or throws, so the result is the full length or -1, with
// no partial write.
int WriteToDataWriter(BIO* bio, const char* bytes, int length) {
    try {
        if (length > 0) WriterOf(bio)->Write(bytes, bytes + length);
        return length;
    } catch (...) {
        return -1;
    }
}

int PutsToDataWriter(BIO* bio, const char* text) {
    return WriteToDataWriter(bio, text, static_cast<int>(std::strlen(text)));
}

// Flush has to answer 1, because FlushBIO takes 0 or less as a failure; other commands are
// answered as unsupported.
long ControlDataWriter(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

// The writer is not owned, so there is nothing to release.
int DestroyDataWriter(BIO*) { return 1; }

// Made once, kept for the process: every writer BIO refers to it.
const BIO_METHOD* DataWriterMethod() {
    // The initialisation of a local static runs once even when threads race to it. A failure is
    // kept too: the null stays and each later NewDataWriterBIO throws.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_TYPE_SOURCE_SINK, "data writer");
        if (!made || !BIO_meth_set_write(made, &WriteToDataWriter) ||
            !BIO_meth_set_puts(made, &PutsToDataWriter) ||
            !BIO_meth_set_ctrl(made, &ControlDataWriter) ||
            !BIO_meth_set_destroy(made, &DestroyDataWriter)) {
            BIO_meth_free(made);
            return static_cast<BIO_METHOD*>(nullptr);
        }
        return made;
    }();
    return method;
}

}  // namespace

void DisposeBIO(BIO* bio) { BIO_free(bio); }

void DisposeBIOChain(BIO* first) {
    // The next link must be taken before the free, since it is stored in the BIO being freed.
    while (first) {
        BIO* next = BIO_pop(first);
        BIO_free(first);
        first = next;
    }
}

AutoBIO NewBIO(const BIO_METHOD* method) {
    AutoBIO bio(BIO_new(method));
    if (!bio) throw NewBIOFailed();
    return bio;
}

AutoBIO NewMemoryBIO(const char* begin, const char* end) {
    // A reversed range becomes length 0; a negative length would make OpenSSL measure the bytes
    // with strlen.
    const int length = begin < end ? static_cast<int>(end - begin) : 0;
    AutoBIO bio(BIO_new_mem_buf(begin, length));
    if (!bio) throw NewBIOFailed();
    return bio;
}

AutoBIO NewDigestBIO(const EVP_MD* digest) {
    AutoBIO bio = NewBIO(BIO_f_md());
    if (!digest || BIO_set_md(bio.get(), digest) <= 0) throw NewDigestBIOFailed();
    return bio;
}

AutoBIO NewDataWriterBIO(DataWriter& writer) {
    const BIO_METHOD* method = DataWriterMethod();
    if (!method) throw NewBIOFailed();
    AutoBIO bio = NewBIO(method);
    // The callbacks find their writer through this pointer, so it is set before the BIO is marked
    // ready.
    BIO_set_data(bio.get(), &writer);
    BIO_set_init(bio.get(), 1);
    return bio;
}

BIO* WriteToBIO(BIO* bio, const char* begin, const char* end) {
    // BIO_write counts in int: a range beyond that goes in pieces. A filter BIO may take
    // only part of a piece (a cipher BIO whose next link failed); the rest is written
    // again, so a lasting failure shows here and no byte is silently dropped.
    constexpr std::size_t kLargestWrite = std::size_t(1) << 30;
    // If each write is taken in full, 2.5 GiB goes as pieces of 1, 1 and 0.5 GiB.
    while (begin < end) {
        const std::size_t piece = std::min(static_cast<std::size_t>(end - begin), kLargestWrite);
        const int written = BIO_write(bio, begin, static_cast<int>(piece));
        if (written <= 0) throw BIOWriteFailed();
        begin += written;
    }
    return bio;
}

int FlushBIO(BIO* bio) {
    const int result = static_cast<int>(BIO_flush(bio));
    if (result <= 0) throw FlushBIOFailed();
    return result;
}

void AppendToBIOChain(AutoBIOChain& chain, AutoBIO bio) {
    // BIO_push needs an existing link to append to; the first BIO therefore becomes the head that
    // the holder owns.
    if (!chain) {
        chain.reset(bio.release());
        return;
    }
    BIO_push(chain.get(), bio.release());
}
