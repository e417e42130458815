#include "crypto/asn1/x509_extension_registration.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"

namespace {

TEST(RegisterX509ExtensionType, AddedTypeIsFoundByItsNID) {
    InitializeCrypto(CryptoMode::Normal);
    const int nid =
        OBJ_create("1.3.6.1.4.1.99999.42.1", "ferrioTestExtension", "Ferrio test extension");
    ASSERT_NE(nid, NID_undef);
    // OpenSSL keeps a pointer to the record: it lives for the process.
    static X509V3_EXT_METHOD method = {};
    method.ext_nid = nid;
    method.it = ASN1_ITEM_ref(ASN1_OCTET_STRING);
    method.i2s = reinterpret_cast<X509V3_EXT_I2S>(i2s_ASN1_OCTET_STRING);
    method.s2i = reinterpret_cast<X509V3_EXT_S2I>(s2i_ASN1_OCTET_STRING);

    EXPECT_EQ(X509V3_EXT_get_nid(nid), nullptr);
    EXPECT_EQ(RegisterX509ExtensionType(&method), nid);
    EXPECT_EQ(X509V3_EXT_get_nid(nid), &method);

    // The registered type turns its text form into an extension.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, nid, "0102");
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(OBJ_obj2nid(X509_EXTENSION_get_object(extension)), nid);
    X509_EXTENSION_free(extension);
}

}  // namespace
