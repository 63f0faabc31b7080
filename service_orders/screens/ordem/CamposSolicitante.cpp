/*
 * Builds the applicant's controls for whichever screen needs them: one function makes the tabs for
 * a natural person and a company, the other the address group. Each creates the widgets under the
 * given parent, lays them out in a grid and returns a struct of plain pointers. The struct can be
 * copied freely because Qt's parent owns the widgets, and the pointers hold only while that parent
 * lives. No signals are connected and no data is loaded here, so both are left to the caller.
 */
#include "service_orders/screens/ordem/CamposSolicitante.h"

#include "service_orders/screens/ordem/ControlesOS.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>

namespace exq::service_orders {

using namespace controles;

PaginasDoSolicitante MontaPaginasDoSolicitante(QWidget* pai)
{
    PaginasDoSolicitante p;
    p.PgcPessoa = nomeado(new QTabWidget(pai), "PgcPessoa");
    p.TbsPessoaFisica = nomeado(new QWidget(p.PgcPessoa), "TbsPessoaFisica");
    p.TbsPessoaJuridica = nomeado(new QWidget(p.PgcPessoa), "TbsPessoaJuridica");
    // The order of these calls sets the tab indexes: the natural person's page is 0 and the
    // company's 1. The first page added also becomes the current one.
    p.PgcPessoa->addTab(p.TbsPessoaFisica, QStringLiteral("Pessoa &Física"));
    p.PgcPessoa->addTab(p.TbsPessoaJuridica, QStringLiteral("Pessoa &Jurídica"));

    QWidget* f = p.TbsPessoaFisica;
    // This grid is returned in the struct, unlike the company's, so a caller can add rows of its
    // own from row 6 on.
    p.gradeFisica = new QGridLayout(f);
    // This caption and the mother's are kept in the struct so that they can be reached later; the
    // other captions are created in place and only the page holds them.
    p.lblNmSolicitante = Rotulo(f, "lblNmSolicitante", QStringLiteral("Nome do Solicitante*"));
    p.edtNmSolicitante = Edit(f, "edtNmSolicitante", 0, true);
    p.btnSolicitante = BotaoBusca(p.edtNmSolicitante, "btnSolicitante");
    p.edtCPFSolicitante = Mascara(f, "edtCPFSolicitante", exq::MaskedEdit::Tipo::Cpf);
    p.edtRGSolicitante = Edit(f, "edtRGSolicitante", 20);
    p.cmbParentesco = Lista(f, "cmbParentesco");
    p.btnParentesco = Botao(f, "btnParentesco", QStringLiteral("..."));
    p.lblNmMaeSolicitante = Rotulo(f, "lblNmMaeSolicitante", QStringLiteral("Nome da Mãe do Solicitante*"));
    p.edtNmMaeSolicitante = Edit(f, "edtNmMaeSolicitante", 0, true);
    p.btnMaeSolicitante = BotaoBusca(p.edtNmMaeSolicitante, "btnMaeSolicitante");
    p.edtTelefone = Edit(f, "edtTelefone", 100);
    // Captions sit on even rows with their controls on the odd row below, and a search button
    // takes the column right of its field. The mother's name therefore starts in column 2, since
    // column 1 holds the kinship button.
    p.gradeFisica->addWidget(p.lblNmSolicitante, 0, 0);
    p.gradeFisica->addWidget(p.edtNmSolicitante, 1, 0);
    p.gradeFisica->addWidget(p.btnSolicitante, 1, 1);
    p.gradeFisica->addWidget(new QLabel(QStringLiteral("CPF do Solicitante*"), f), 0, 2);
    p.gradeFisica->addWidget(p.edtCPFSolicitante, 1, 2);
    p.gradeFisica->addWidget(new QLabel(QStringLiteral("RG do Solicitante*"), f), 0, 3);
    p.gradeFisica->addWidget(p.edtRGSolicitante, 1, 3);
    p.gradeFisica->addWidget(new QLabel(QStringLiteral("Parentesco (em relação ao falecido)*"), f), 2, 0);
    p.gradeFisica->addWidget(p.cmbParentesco, 3, 0);
    p.gradeFisica->addWidget(p.btnParentesco, 3, 1);
    p.gradeFisica->addWidget(p.lblNmMaeSolicitante, 2, 2);
    p.gradeFisica->addWidget(p.edtNmMaeSolicitante, 3, 2);
    p.gradeFisica->addWidget(p.btnMaeSolicitante, 3, 3);
    p.gradeFisica->addWidget(new QLabel(QStringLiteral("Telefone Solicitante*"), f), 4, 0);
    p.gradeFisica->addWidget(p.edtTelefone, 5, 0);

    QWidget* j = p.TbsPessoaJuridica;
    auto* juridica = new QGridLayout(j);
    p.EdtPessoaJuridica = Edit(j, "EdtPessoaJuridica", 0, true);
    p.BtnPessoaJuridica = BotaoBusca(p.EdtPessoaJuridica, "BtnPessoaJuridica");
    p.EdtRazaoSocial = Edit(j, "EdtRazaoSocial", 0, true);
    p.EdtCNPJ = Edit(j, "EdtCNPJ", 0, true);
    juridica->addWidget(new QLabel(QStringLiteral("Nome"), j), 0, 0);
    juridica->addWidget(p.EdtPessoaJuridica, 1, 0);
    juridica->addWidget(p.BtnPessoaJuridica, 1, 1);
    juridica->addWidget(new QLabel(QStringLiteral("Razão Social"), j), 2, 0);
    juridica->addWidget(p.EdtRazaoSocial, 3, 0);
    juridica->addWidget(new QLabel(QStringLiteral("CNPJ"), j), 2, 2);
    juridica->addWidget(p.EdtCNPJ, 3, 2);
    // Row 4 is empty and takes the spare height, keeping the fields at the top. The natural
    // person's grid gets no such row here, as its caller may still extend it.
    juridica->setRowStretch(4, 1);
    return p;
}

GrupoDeEndereco MontaGrupoDeEndereco(QWidget* pai, const QString& titulo, const CascataEndereco::Nomes& nomes,
                                     const CascataEndereco::Prompts& prompts)
{
    GrupoDeEndereco g;
    // The group is only given a parent here; placing it in a layout of that parent is the caller's
    // part.
    g.grupoEndereco = new QGroupBox(titulo, pai);
    auto* layout = new QGridLayout(g.grupoEndereco);
    // The cascade creates its combos directly on the group and is itself a child of it, so all of
    // them go away together. It must exist before the layout lines below, which take its four
    // lists. It is also created before the button and the edits because Qt's default tab order
    // follows creation, which here matches the reading order.
    g.endereco = new CascataEndereco(g.grupoEndereco, nomes, prompts);
    g.btnEnderecoSolicitante = Botao(g.grupoEndereco, "btnEnderecoSolicitante", QStringLiteral("..."));
    g.EdtNnEndereco = Edit(g.grupoEndereco, "EdtNnEndereco", 50);
    g.EdtDsComplemento = Edit(g.grupoEndereco, "EdtDsComplemento", 50);
    g.EdtCEPSolicitante = Mascara(g.grupoEndereco, "EdtCEPSolicitante", exq::MaskedEdit::Tipo::Cep);
    layout->addWidget(new QLabel(QStringLiteral("Estado"), g.grupoEndereco), 0, 0);
    layout->addWidget(g.endereco->estado, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Cidade"), g.grupoEndereco), 0, 1);
    layout->addWidget(g.endereco->cidade, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Bairro"), g.grupoEndereco), 0, 2);
    // The neighbourhood and street lists exist only when nomes gives a name for both; a cascade of
    // state and city alone leaves them null, so callers of this function must name all four
    // levels.
    layout->addWidget(g.endereco->bairro, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Logradouro*"), g.grupoEndereco), 2, 0);
    // The street spans columns 0 and 1, leaving column 2 for its search button.
    layout->addWidget(g.endereco->logradouro, 3, 0, 1, 2);
    layout->addWidget(g.btnEnderecoSolicitante, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Número*"), g.grupoEndereco), 4, 0);
    layout->addWidget(g.EdtNnEndereco, 5, 0);
    layout->addWidget(new QLabel(QStringLiteral("Complemento*"), g.grupoEndereco), 4, 1);
    layout->addWidget(g.EdtDsComplemento, 5, 1);
    layout->addWidget(new QLabel(QStringLiteral("CEP"), g.grupoEndereco), 4, 2);
    layout->addWidget(g.EdtCEPSolicitante, 5, 2);
    return g;
}

} // namespace exq::service_orders
