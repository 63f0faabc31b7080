// The group's companies and their pictures (tbgEmpresa, tbgImagem): the heading of the printed
// forms reads the company of a branch, its trade name and logo, and the branch's own CNPJ,
// address and phones.
#include "platform/db/Schema.h"

namespace {

const bool registeredEmpresasImagens = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1136_core_empresa_imagem"),
        QStringLiteral("CREATE TABLE tbgImagem ("
                       " idImagem {{ID}},"
                       " nmImagem VARCHAR(100),"
                       " Imagem {{BLOB}});"
                       "CREATE TABLE tbgEmpresa ("
                       " idEmpresa {{ID}},"
                       " nmRazaoSocial VARCHAR(150),"
                       " nmFantasia VARCHAR(150),"
                       " idImagemLogomarca INTEGER REFERENCES tbgImagem (idImagem),"
                       " flDesativado SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixTbgEmpresa_nmRazaoSocial ON tbgEmpresa (nmRazaoSocial);"
                       // The street is a registry's (tbgLogradouro); its number stays with the branch.
                       "ALTER TABLE tbgFilial ADD COLUMN idEmpresa INTEGER REFERENCES tbgEmpresa (idEmpresa);"
                       "ALTER TABLE tbgFilial ADD COLUMN cdCNPJ VARCHAR(14);"
                       "ALTER TABLE tbgFilial ADD COLUMN idLogradouro INTEGER;"
                       "ALTER TABLE tbgFilial ADD COLUMN nnEndereco VARCHAR(20);"
                       "ALTER TABLE tbgFilial ADD COLUMN cdTelefones VARCHAR(100)"),
    });
    // The printed forms' second picture of each image (the logo as the forms print it), the
    // name of the plan a company sells, and the branch's own logo.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1410_core_logos_plano"),
        QStringLiteral("ALTER TABLE tbgImagem ADD COLUMN Imagem2 {{BLOB}};"
                       "ALTER TABLE tbgEmpresa ADD COLUMN nmPlano VARCHAR(100);"
                       "ALTER TABLE tbgFilial ADD COLUMN idImagemLogo INTEGER REFERENCES tbgImagem (idImagem)"),
    });
    // The after-sales mailbox of each company (its server, port and sender; the password is a
    // deployment secret, never a column) and the branch's after-service address, which the
    // complaints of after-service calls are mailed from and to.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1150_core_email_pos_venda"),
        QStringLiteral("ALTER TABLE tbgEmpresa ADD COLUMN dsHost VARCHAR(100);"
                       "ALTER TABLE tbgEmpresa ADD COLUMN dsPorta VARCHAR(10);"
                       "ALTER TABLE tbgEmpresa ADD COLUMN dsEmailPosVenda VARCHAR(150);"
                       "ALTER TABLE tbgFilial ADD COLUMN dsEmailPosServico VARCHAR(150)"),
    });
    // The branch's duty phones, which the boletos print under its usual ones.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1945_core_filial_telefones_plantao"),
        QStringLiteral("ALTER TABLE tbgFilial ADD COLUMN cdTelefonesFilialPlantao VARCHAR(100)"),
    });
    return true;
}();

} // namespace
