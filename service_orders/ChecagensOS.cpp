/*
 * Decides whether a service order's form may be saved, from a snapshot of its fields. monta()
 * builds a table of checks, each with its condition, its message and the place on the screen it
 * belongs to; ChecagensOS() keeps the one copy, and PrimeiraFalha walks it and stops at the first
 * refusal. The order of the rows is therefore a rule in itself: it decides which message the user
 * sees, and later rows rely on what earlier ones have already refused. PessoaRepetida stands apart
 * from the table and compares the people chosen.
 */
#include "service_orders/ChecagensOS.h"

#include "core/services/TextServices.h"

namespace exq::service_orders {

namespace {

bool dataValida(const QString& texto)
{
    return exq::text::ValidaData(texto, true);
}

bool horaValida(const QString& texto)
{
    return exq::text::ValidaHora(texto, true);
}

QDate data(const QString& texto)
{
    // Text that cannot be read gives an invalid date, not an error. The date limits below depend
    // on the rows before them having refused such text.
    const auto lida = exq::parseDataHora(texto);
    return lida ? lida->date() : QDate();
}

// Nothing chosen in a list read by its key: no item, or the entry that stands for none.
bool semEscolha(int chave)
{
    // Keys start at 1, so 0 and -1 both count as nothing chosen.
    return chave < 1;
}

// The cause of death: no item, or its prompt, which is always the first.
bool semCausa(int indice)
{
    return indice <= 0;
}

// The checks of a whole deceased: not for a body part.
bool doFalecido(const RetratoOS& r)
{
    return !r.membro;
}

// The applicant's own documents: only on the natural person's page.
bool daPessoaFisica(const RetratoOS& r)
{
    return r.paginaPessoaFisica;
}

// The burial and the wake: once a deceased (or the body part's person) is chosen.
bool comFalecido(const RetratoOS& r)
{
    return r.idPessoaFalecida != 0;
}

std::optional<LimitesFalecimento> limites(const RetratoOS& r)
{
    // Without configured limits there is nothing to compare, and the three limit rows let any date
    // of death pass.
    if (!r.limites)
        return std::nullopt;
    return CalculaLimites(data(r.dataOS), *r.limites);
}

QString dataLimite(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

constexpr const char* kPrincipal = "tbsPrincipal";
constexpr const char* kSolicitante = "tbsSolicitante";
constexpr const char* kObito = "TbsRegistroDeObito";
constexpr const char* kFisica = "TbsPessoaFisica";
constexpr const char* kFalecido = "TbsFalecido";
constexpr const char* kMembro = "TbsMembroCorpo";

std::vector<ChecagemOS> monta()
{
    using R = const RetratoOS&;
    std::vector<ChecagemOS> t;
    // The number is the row's place in the table, taken before it is added: the first row gets 1.
    // A row inserted in the middle shifts the number of every row after it.
    const auto add = [&t](ChecagemOS c) {
        c.numero = static_cast<int>(t.size()) + 1;
        t.push_back(c);
    };
    // "Ordem de Servico".
    add({.recusa = [](R r) { return !dataValida(r.dataOS); },
         .mensagem = "O Campo 'Data desta OS' é obrigatório!\nVerifique se a data é válida.",
         .aba = kPrincipal,
         .campo = "EdtDtOS",
         .rotulo = "lblDtOS"});
    add({.recusa = [](R r) { return !horaValida(r.horaOS); },
         .mensagem = "O Campo 'Hora desta OS' é obrigatório!\nVerifique se a hora é válida.",
         .aba = kPrincipal,
         .campo = "EdtHrOS",
         .rotulo = "lblHrOS"});
    add({.recusa = [](R r) { return !r.tipoAtendimentoEscolhido; },
         .mensagem = "O Campo 'Tipo de Atendimento' é obrigatório!\nMarque uma das duas opções.",
         .aba = kPrincipal,
         .campo = "rgTipoAtendimento",
         .rotulo = "rgTipoAtendimento"});
    // The intermediary is required only for an order outside the area of operation; for the others
    // the list may stay empty.
    add({.recusa = [](R r) { return r.foraAtuacao && semEscolha(r.idIntermediador); },
         .mensagem = "Informe o Intermediador da OS",
         .aba = kPrincipal,
         .campo = "cbbIntermediador",
         .rotulo = "lblIntermediador"});
    add({.recusa = [](R r) { return r.doacao && r.justificativa.isEmpty(); },
         .mensagem = "O Campo 'Justificativa' é obrigatório para doação!",
         .aba = kPrincipal,
         .campo = "mmoJustificativa",
         .rotulo = "lblJustificativa"});
    // The applicant.
    add({.recusa = [](R r) { return r.idSolicitante == 0; },
         .mensagem = "O Campo 'Nome do Solicitante' é obrigatório!",
         .aba = kSolicitante,
         .pagina = kFisica,
         .campo = "edtNmSolicitante",
         .rotulo = "lblNmSolicitante"});
    // The death: a whole deceased only.
    add({.recusa = [](R r) { return doFalecido(r) && !dataValida(r.dataFalecimento); },
         .mensagem = "O Campo 'Data do Falecimento' é obrigatório!\nVerifique se a data é válida.",
         .aba = kObito,
         .pagina = kFalecido,
         .campo = "EdtDtFalecimento",
         .rotulo = "lblDtFalecimento"});
    add({.recusa = [](R r) { return doFalecido(r) && !horaValida(r.horaFalecimento); },
         .mensagem = "O Campo 'Hora do Falecimento' é obrigatório!\nVerifique se a hora é válida.",
         .aba = kObito,
         .pagina = kFalecido,
         .campo = "EdtHrFalecimento",
         .rotulo = "lblHrFalecimento"});
    // The `complemento` of this row and of the next two opens the optional without testing it.
    // That holds because PrimeiraFalha calls it only after the same row has refused the same
    // snapshot, which needs the limits to be there.
    add({.recusa =
             [](R r) {
                 // The limit day itself is accepted. With 2 days allowed after an order of
                 // 10/05/2024, a death on 12/05/2024 passes and one on 13/05/2024 is refused.
                 const auto l = limites(r);
                 return doFalecido(r) && l && data(r.dataFalecimento) > l->superior;
             },
         .mensagem = "O Campo 'Data do Falecimento' está acima da Data Limite!\nData Limite: ",
         .complemento = [](R r) { return dataLimite(limites(r)->superior); },
         .aba = kObito,
         .pagina = kFalecido,
         .campo = "EdtDtFalecimento",
         .rotulo = "lblDtFalecimento"});
    // The retroactive limit before the out-of-area one.
    add({.recusa =
             [](R r) {
                 // Both dates have passed dataValida by the time the walk gets here, in the first
                 // row and in the row of the date of death. This matters because an invalid QDate
                 // sorts before every valid one and would look like a death too far back.
                 const auto l = limites(r);
                 return doFalecido(r) && l && data(r.dataFalecimento) < l->retroativo;
             },
         .mensagem = "O Campo 'Data do Falecimento' está acima da Data Limite Retroativo!\nData Limite: ",
         .complemento = [](R r) { return dataLimite(limites(r)->retroativo); },
         .aba = kObito,
         .pagina = kFalecido,
         .campo = "EdtDtFalecimento",
         .rotulo = "lblDtFalecimento"});
    add({.recusa =
             [](R r) {
                 // Reached only by a date the general limit accepted, so it refuses more only when
                 // the out-of-area days are fewer. With 30 days in general and 10 out of the area,
                 // a death 15 days before the order passes the row above and is refused here if
                 // the order is out of the area. The message is the same; the date added to it is
                 // this limit's.
                 const auto l = limites(r);
                 return doFalecido(r) && r.foraAtuacao && l && data(r.dataFalecimento) < l->foraAtuacao;
             },
         .mensagem = "O Campo 'Data do Falecimento' está acima da Data Limite Retroativo!\nData Limite: ",
         .complemento = [](R r) { return dataLimite(limites(r)->foraAtuacao); },
         .aba = kObito,
         .pagina = kFalecido,
         .campo = "EdtDtFalecimento",
         .rotulo = "lblDtFalecimento"});
    // Shortens the rows that share a tab and page and carry no label. The condition is a plain
    // function pointer, so the lambdas given to it cannot capture anything and must take all they
    // need from the snapshot.
    const auto doCorpo = [&add](bool (*recusa)(R), const char* mensagem, const char* campo) {
        add({.recusa = recusa, .mensagem = mensagem, .aba = kObito, .pagina = kFalecido, .campo = campo});
    };
    // Zero or less counts as not filled in, so a weight needs no separate test for a blank field.
    doCorpo([](R r) { return doFalecido(r) && r.peso <= 0; }, "O Campo 'Peso' é obrigatório!", "edtPeso");
    doCorpo([](R r) { return doFalecido(r) && r.altura <= 0; }, "O Campo 'Altura' é obrigatório!", "edtAltura");
    doCorpo([](R r) { return doFalecido(r) && semEscolha(r.idReligiao); }, "O Campo 'Religião' é obrigatório!",
            "cmbReligiao");
    // Judged by the position in the list and not by a key, unlike the other lists here: position 0
    // is the prompt and -1 is no item.
    doCorpo([](R r) { return doFalecido(r) && semCausa(r.indiceCausaMorte); }, "O Campo 'Causa Morte' é obrigatório!",
            "cmbCausaMorte");
    doCorpo([](R r) { return doFalecido(r) && semEscolha(r.idProfissao); }, "O Campo 'Profissão' é obrigatório!",
            "cmbProfissao");
    doCorpo([](R r) { return doFalecido(r) && semEscolha(r.idEstadoCivil); }, "O Campo 'Estado Cívil' é obrigatório!",
            "cmbEstadoCivil");
    doCorpo([](R r) { return doFalecido(r) && !dataValida(r.dataNascimento); },
            "O Campo 'Data de Nascimento' é obrigatório!\nVerifique se a data é válida.", "EdtDtNascimento");
    // Trimmed before the test, so an address made of spaces is refused as empty.
    doCorpo([](R r) { return doFalecido(r) && r.localCorpo.trimmed().isEmpty(); },
            "O Campo 'Endereço onde se Encontra o Corpo' é obrigatório!", "edtLocalFalecimento");
    doCorpo([](R r) { return doFalecido(r) && semEscolha(r.idEstadoCorpo); },
            "O Campo 'Estado onde se Encontra o Corpo' é obrigatório!", "cbbEstadoCorpo");
    doCorpo([](R r) { return doFalecido(r) && semEscolha(r.idCidadeCorpo); },
            "O Campo 'Cidade onde se Encontra o Corpo' é obrigatório!", "cbbCidadeCorpo");
    doCorpo([](R r) { return doFalecido(r) && semEscolha(r.idTipoAposentadoria); },
            "O Campo 'Tipo de Aposentadoria' é obrigatório!", "cmbTipoAposentadoria");
    // The applicant's documents: a natural person only.
    add({.recusa = [](R r) { return daPessoaFisica(r) && r.idMaeSolicitante == 0; },
         .mensagem = "O Campo 'Nome da Mãe do Solicitante' é obrigatório!",
         .aba = kSolicitante,
         .pagina = kFisica,
         .campo = "edtNmMaeSolicitante",
         .rotulo = "lblNmMaeSolicitante"});
    // The same shortening for the natural person's page. Each condition given to it still tests
    // daPessoaFisica itself, because the helper sets only where the row points, not when it
    // applies.
    const auto daPessoa = [&add](bool (*recusa)(R), const char* mensagem, const char* campo) {
        add({.recusa = recusa, .mensagem = mensagem, .aba = kSolicitante, .pagina = kFisica, .campo = campo});
    };
    daPessoa([](R r) { return daPessoaFisica(r) && r.cpf.trimmed().isEmpty(); }, "O CPF do Solicitante é Obrigatório!",
             "edtCPFSolicitante");
    // Comes after the row for an empty CPF, so a blank field is told that the CPF is required and
    // only a typed one can be called invalid. Both rows trim, so spaces around the number do not
    // matter.
    daPessoa([](R r) { return daPessoaFisica(r) && !exq::text::ValidaCPF(r.cpf.trimmed()); },
             "O CPF informado é inválido!", "edtCPFSolicitante");
    daPessoa([](R r) { return daPessoaFisica(r) && r.rg.isEmpty(); }, "O RG do Solicitante é Obrigatório!",
             "edtRGSolicitante");
    daPessoa([](R r) { return daPessoaFisica(r) && r.telefone.isEmpty(); }, "O Telefone do Solicitante é Obrigatório!",
             "edtTelefone");
    // The applicant's address and the first contact.
    const auto doSolicitante = [&add](bool (*recusa)(R), const char* mensagem, const char* campo) {
        // These rows set the error flag and name no page, only the applicant's tab. Their
        // conditions have no guard either: address and first contact are asked for on every order,
        // whatever the applicant's page.
        add({.recusa = recusa, .mensagem = mensagem, .erro = true, .aba = kSolicitante, .campo = campo});
    };
    doSolicitante([](R r) { return semEscolha(r.idLogradouroSolicitante); },
                  "ERRO: É obrigatório a escolha do Logradouro do endereço do solicitante.",
                  "cmbLogradouroSolicitante");
    doSolicitante([](R r) { return r.numeroSolicitante.isEmpty(); },
                  "ERRO: É obrigatório o número Logradouro do endereço do solicitante.", "EdtNnEndereco");
    doSolicitante([](R r) { return r.complementoSolicitante.isEmpty(); },
                  "ERRO: É obrigatório o Complemento Logradouro do endereço do solicitante.", "EdtDsComplemento");
    doSolicitante([](R r) { return r.nomeContato1.isEmpty(); },
                  "ERRO: É obrigatório Informar o Nome de 1 Acompanhante.", "edtNmContato1");
    doSolicitante([](R r) { return r.telefoneContato1.isEmpty(); },
                  "ERRO: É obrigatório Informar o Telefone de 1 Acompanhante.", "edtTelContato1");
    // A plan member's order names its contract.
    add({.recusa = [](R r) { return r.associado && r.contrato.isEmpty(); },
         .mensagem = "Como esta OS é de associado, você deve digitar o número do contrato.",
         .aba = kPrincipal,
         .campo = "edtCdContrato",
         .rotulo = "lblCdContrato",
         .habilitaCampo = true});
    // The deceased, or the body part's person.
    add({.recusa = [](R r) { return !comFalecido(r) && r.membro; },
         .mensagem = "O Campo 'Nome da Pessoa' é obrigatório!",
         .aba = kObito,
         .pagina = kMembro,
         .campo = "EdtPessoaMembro",
         .rotulo = "lblPessoaMembro"});
    // Together with the row before it, this covers every order without a chosen person: `membro`
    // decides which of the two refuses and which field is named. No walk gets past this point with
    // idPessoaFalecida at 0.
    add({.recusa = [](R r) { return !comFalecido(r) && !r.membro; },
         .mensagem = "O Campo 'Nome do Falecido' é obrigatório!",
         .aba = kObito,
         .pagina = kFalecido,
         .campo = "edtNmFalecido",
         .rotulo = "lblNmFalecido"});
    // The wake and the burial, once there is a deceased.
    const auto doVelorio = [&add](bool (*recusa)(R), const char* mensagem, const char* campo) {
        // The wake's rows name the death tab but no page, since they apply to a whole deceased and
        // to a body part alike.
        add({.recusa = recusa, .mensagem = mensagem, .aba = kObito, .campo = campo});
    };
    // In PrimeiraFalha's walk comFalecido already holds here, thanks to the two rows above. The
    // guard keeps the condition true to its meaning when a row is evaluated by itself.
    doVelorio([](R r) { return comFalecido(r) && semEscolha(r.idLogradouroVelorio); },
              "O Campo 'Logradouro do Velório' é obrigatório!", "cmbLogradouroVelorio");
    doVelorio([](R r) { return comFalecido(r) && r.numeroVelorio.isEmpty(); },
              "O Campo 'Número do Velório' é obrigatório!", "EdtNnEnderecoVelorio");
    doVelorio([](R r) { return comFalecido(r) && r.complementoVelorio.isEmpty(); },
              "O Campo 'Complemento do Velório' é obrigatório!", "EdtDsComplementoVelorio");
    doVelorio([](R r) { return comFalecido(r) && r.pontoReferencia.isEmpty(); },
              "O Campo 'Ponto de Referência do Velório' é obrigatório!", "edtLocalVelorio");
    // The only row after the choice of the person that depends on `membro`: the part must be
    // described, on the body part's own page.
    add({.recusa = [](R r) { return comFalecido(r) && r.membro && r.membroCorpo.isEmpty(); },
         .mensagem = "O Campo 'Membro do corpo' é obrigatório!",
         .aba = kObito,
         .pagina = kMembro,
         .campo = "edtMembroCorpo",
         .rotulo = "lblMembroCorpo"});
    add({.recusa = [](R r) { return comFalecido(r) && semEscolha(r.idCemiterio); },
         .mensagem = "ERRO: É obrigatório a escolha do 'Cemitério' do Sepultamento.",
         .erro = true,
         .aba = kObito,
         .campo = "cmbCemiterio"});
    // The burial's date is checked for being a date, not against the date of death or of the
    // order.
    add({.recusa = [](R r) { return comFalecido(r) && !dataValida(r.dataSepultamento); },
         .mensagem = "ERRO: É obrigatório uma data válida para o campo 'Data do Sepultamento' !",
         .aba = kObito,
         .campo = "EdtDtSepultamento",
         .rotulo = "lblDtSepultamento"});
    add({.recusa = [](R r) { return comFalecido(r) && !horaValida(r.horaSepultamento); },
         .mensagem = "ERRO: É obrigatório uma hora válida para o Campo 'Hora do Sepultamento'!",
         .aba = kObito,
         .campo = "EdtHrSepultamento",
         .rotulo = "lblHrSepultamento"});
    // An order names its type: the type's list of a new order starts with none chosen, and the
    // order's procedure refuses an order without one.
    add({.recusa = [](R r) { return semEscolha(r.idTipoOS); },
         .mensagem = "O Campo 'Tipo de OS' é obrigatório!",
         .aba = kPrincipal,
         .campo = "cmbTipoOS",
         .rotulo = "LblTipoOS1"});
    return t;
}

} // namespace

LimitesFalecimento CalculaLimites(const QDate& dataOS, const DiasLimiteFalecimento& dias)
{
    // The first limit lies after the order's date and the other two before it. For an order of
    // 31/05/2024 with 2, 30 and 10 days they are 02/06/2024, 01/05/2024 and 21/05/2024. The order
    // of the values must follow that of the fields in LimitesFalecimento.
    return {dataOS.addDays(dias.acima), dataOS.addDays(-dias.retroativo), dataOS.addDays(-dias.foraAtuacao)};
}

const std::vector<ChecagemOS>& ChecagensOS()
{
    // Built on the first call and kept until the program ends. Callers may hold references and
    // pointers to its rows, as FalhaOS does.
    static const std::vector<ChecagemOS> tabela = monta();
    return tabela;
}

std::optional<QString> PessoaRepetida(int idSolicitante, int idFalecido, int idAvalista, int idMaeSolicitante)
{
    // The test for a key above 0 keeps two people not yet chosen, both 0, from counting as the
    // same one. Testing `a` is enough, since `b` must equal it.
    const auto mesma = [](int a, int b) { return a > 0 && a == b; };
    // The first repeated pair decides the message: with applicant, deceased and guarantor all 7,
    // the user is told about the applicant and the deceased. Four pairs are compared; the
    // applicant's mother is compared with the applicant alone, so she may be the deceased.
    if (mesma(idSolicitante, idFalecido))
        return QStringLiteral("O solicitante deve ser diferente do falecido.");
    if (mesma(idAvalista, idFalecido))
        return QStringLiteral("O avalista deve ser diferente do falecido.");
    if (mesma(idSolicitante, idMaeSolicitante))
        return QStringLiteral("O solicitante deve ser diferente da mãe do solicitante.");
    if (mesma(idSolicitante, idAvalista))
        return QStringLiteral("O solicitante deve ser diferente do avalista.");
    return std::nullopt;
}

std::optional<FalhaOS> PrimeiraFalha(const RetratoOS& retrato)
{
    for (const ChecagemOS& c : ChecagensOS()) {
        if (!c.recusa(retrato))
            continue;
        // The table keeps its messages as UTF-8 bytes, and they must be decoded as such for the
        // accents to survive. A row with a `complemento` ends its text where the date is to
        // follow.
        QString mensagem = QString::fromUtf8(c.mensagem);
        if (c.complemento)
            mensagem += c.complemento(retrato);
        // The failure points at the row in the static table, so the caller can find the tab and
        // field without a copy. The message is carried apart because it may include a date worked
        // out from this snapshot.
        return FalhaOS{&c, mensagem};
    }
    return std::nullopt;
}

} // namespace exq::service_orders
