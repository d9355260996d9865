#include "catalogue/TableSchemas.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(TableSchemas, SchemasMatchTheTableFiles) {
    EXPECT_EQ(fSchemaUpd().size(), 7u);
    EXPECT_EQ(fSchemaAge().size(), 17u);
    EXPECT_EQ(fSchemaAge()[16].name, "Exa");
    EXPECT_EQ(fSchemaAge()[16].width, 100);
    EXPECT_EQ(fSchemaAkt()[3].name, "Ide");
    EXPECT_EQ(fSchemaAkt()[3].width, 7);
    EXPECT_EQ(fSchemaIde()[1].width, 5);
}

} // namespace
} // namespace qel
