/*
 * Checks the reader of reference files with real files in a scratch directory. The cases separate
 * three outcomes: an absent file gives an empty stack, a good file gives its certificates in file
 * order, and a file with other content throws an exception that names it.
 */
#include "crypto/reference/reference_certificates.h"

#include <gtest/gtest.h>

#include "crypto/startup/crypto_startup.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace {

using testing_support::CertificatePEM;
using testing_support::ScratchDirectory;
using testing_support::SharedTestPKI;
using testing_support::WriteReferenceText;

class ReferenceCertificatesTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }

    // The file name is the same on every call, so a file has to be read before the next one is
    // written.
    FileLocation Write(std::string_view text) const {
        return FileLocation(WriteReferenceText(scratch_.Path(), "certificates.pem", text).string());
    }

    ScratchDirectory scratch_;
};

TEST_F(ReferenceCertificatesTest, AbsentFileOrFolderHoldsNoCertificates) {
    const FileLocation absentFile(scratch_.Join("certificates.pem"));
    // Nothing creates this subfolder, so here the folder is missing as well as the file.
    const FileLocation absentFolder(scratch_.Join("Reference/certificates.pem"));
    for (const FileLocation& file : {absentFile, absentFolder}) {
        SCOPED_TRACE(file.GetText());
        EXPECT_EQ(ReadReferenceCertificates(file).Count(), 0);
    }
}

TEST_F(ReferenceCertificatesTest, ReadsEveryCertificateInOrder) {
    X509* root = SharedTestPKI().root.certificate.get();
    X509* registrar = SharedTestPKI().registrar.certificate.get();
    // The loose line before the first block is no PEM block and must not cause a refusal. The
    // registrar stands before the root, so the checks below depend on file order.
    const AutoX509Stack read = ReadReferenceCertificates(
        Write("installed by hand\n" + CertificatePEM(registrar) + CertificatePEM(root)));
    // An assertion that stops the test, because At(0) and At(1) need two certificates.
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(X509_cmp(read.At(0).get(), registrar), 0);
    EXPECT_EQ(X509_cmp(read.At(1).get(), root), 0);
}

TEST_F(ReferenceCertificatesTest, FileThatIsNotWhollyCertificatesIsRefusedByName) {
    const std::string pem = CertificatePEM(SharedTestPKI().root.certificate.get());
    std::string damaged = pem;
    // '*' is not a base64 character, so the block keeps its BEGIN line and is counted but cannot
    // be decoded.
    damaged[damaged.size() / 2] = '*';
    const std::string key = testing_support::PrivateKeyPEM(SharedTestPKI().root.key.get());
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"plain text", "not a certificate\n"},
        {"damaged certificate", damaged},
        {"damaged after a good one", pem + damaged},
        {"key among certificates", pem + key},
        {"cut short", pem.substr(0, pem.size() / 2)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const FileLocation file = Write(row.text);
        // The exception is caught by hand because its message is examined; an exception of another
        // type leaves the test body and fails the test.
        try {
            (void)ReadReferenceCertificates(file);
            ADD_FAILURE() << "no exception";
        } catch (const MalformedReferenceFile& error) {
            EXPECT_NE(std::string_view(error.what()).find(file.GetText()), std::string_view::npos)
                << error.what();
        }
    }
}

}  // namespace
