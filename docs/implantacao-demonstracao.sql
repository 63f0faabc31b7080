-- Demonstration deployment of Exequorio.
--
-- The rows a new database needs from the group's other systems (branches, stock, plans, payroll,
-- banks, the protocol desk) before its main job can be done: open a service order, choose its
-- components, bill it in instalments by boleto, print it and settle it; sell components, quote a
-- service, agree on an order's debt and open an internal protocol. Each block below says which
-- system it stands for; a real deployment replaces each block with its own rows.
--
-- Run it once, on top of the first set-up (`--preparar-banco`), with the program itself, on
-- either engine (the search indexes call the program's SQL functions):
--
--     build/exequorio --executar-sql docs/implantacao-demonstracao.sql [Servidor=... Database=...]
--
-- Nothing here is a real person's or company's data: names are made up, CPF and CNPJ numbers
-- have valid check digits but belong to no one, and the bank agency and account are TEST VALUES
-- that no bank knows. Money columns hold integer centavos.
--
-- Keys that the deployment settings (Implantacao.ini) name by number keep that number here:
-- payment form 4 is the boleto ([Vendas] FormaPagamentoBoletoGenerico, [OrdemServico]
-- FormasBoletoAcordo), after-service script 1 ([OrdemServico] ScriptPosServico) and protocol
-- destination 3 the hidden one ([Protocolo] DestinoOculto).

------------------------------------------------------------------------------------------------
-- 1. The branch (the group's branch registry): the first set-up's MATRIZ gets its company
--    number, its phones and the bank its boletos are issued at. Bank id 2 is Bradesco, whose
--    boletos the program makes by itself, with no call to a bank's web service.
------------------------------------------------------------------------------------------------
UPDATE tbgFilial
   SET cdCNPJ = '10000000000145',          -- TEST VALUE: valid check digits, no real company
       cdTelefones = '(11) 3000-0000',
       cdTelefonesFilialPlantao = '(11) 3000-0001',
       idBanco = 2,                         -- boletos of this branch: Bradesco
       flFilialPrestadoraServico = 1        -- it performs services (removals, preparation)
 WHERE nmFilial = 'MATRIZ';

-- Its stock place (the stock system), where the items below are kept.
INSERT INTO estLocal (nmLocal, idFilial)
SELECT 'DEPÓSITO MATRIZ', idFilial FROM tbgFilial WHERE nmFilial = 'MATRIZ';

------------------------------------------------------------------------------------------------
-- 2. The bank account of the boletos (the financial back office): the beneficiary the Bradesco
--    generator prints, read by name under "BOLETO ADM BRADESCO - ...". Parameters keep keys of
--    their own: the program reads some parameters by key, and a parameter row added without one
--    could take such a key (9242 below) and change what the screens do.
--    Agency, account and wallet are TEST VALUES: replace them with the account the bank gave.
------------------------------------------------------------------------------------------------
INSERT INTO cntParametro (idParametro, nmParametro, vlTexto) VALUES
    (9301, 'BOLETO ADM BRADESCO - Local de Pagamento', 'Pagável em qualquer banco até o vencimento'),
    (9302, 'BOLETO ADM BRADESCO - Cedente', 'FUNERÁRIA DEMONSTRAÇÃO LTDA'),
    (9303, 'BOLETO ADM BRADESCO - CNPJ do Cedente', '10.000.000/0001-45'),
    (9304, 'BOLETO ADM BRADESCO - Cód. Agência', '0000-1'),          -- TEST VALUE
    (9305, 'BOLETO ADM BRADESCO - Conta do Cedente', '0000001-9'),   -- TEST VALUE
    (9306, 'BOLETO ADM BRADESCO - Carteira', '09'),                  -- TEST VALUE
    (9307, 'BOLETO ADM BRADESCO - Endereço Cedente', 'RUA DAS ACÁCIAS, 100 - CENTRO - SÃO PAULO/SP'),
    (9308, 'BOLETO ADM BRADESCO - Espécie Doc.', 'DM'),
    (9309, 'BOLETO ADM BRADESCO - Aceite', 'N'),
    (9310, 'BOLETO ADM BRADESCO - Instrucoes1', 'Não receber após 30 dias do vencimento.'),
    (9311, 'BOLETO ADM BRADESCO - Instrucoes2', 'Após o vencimento, multa de 2%.'),
    (9312, 'BOLETO ADM BRADESCO - Instrucoes3', ''),
    (9313, 'BOLETO ADM BRADESCO - Instrucoes4', ''),
    (9314, 'BOLETO ADM BRADESCO - Instrucoes5', ''),
    (9315, 'BOLETO ADM BRADESCO - Instrucoes6', 'BOLETO DE DEMONSTRAÇÃO - NÃO PAGUE');
INSERT INTO cntParametro (idParametro, nmParametro, vlReal) VALUES (9316, 'BOLETO ADM BRADESCO - Num. Espécie Doc.', 2);

-- How many boletos an order or an agreement may have, and their smallest value (in reais).
INSERT INTO cntParametro (idParametro, nmParametro, vlReal) VALUES
    (9321, 'BOLETO EXEQUORIO - Valor Minimo para geracao (Particular)', 50),
    (9322, 'BOLETO EXEQUORIO - Valor Minimo para geracao (Associado)', 50),
    (9323, 'BOLETO EXEQUORIO - Valor Minimo para geracao (Acordo de OS - Particular)', 50),
    (9324, 'BOLETO EXEQUORIO - Valor Minimo para geracao (Acordo de OS - Associado)', 50);
INSERT INTO cntParametro (idParametro, nmParametro, vlInteger) VALUES
    (9325, 'BOLETO EXEQUORIO - Qtd. Maxima de boletos por OS (Particular)', 12),
    (9326, 'BOLETO EXEQUORIO - Qtd. Maxima de boletos por OS (Associado)', 12),
    (9327, 'BOLETO EXEQUORIO - Qtd. Maxima de boletos (Acordo de OS - Particular)', 12),
    (9328, 'BOLETO EXEQUORIO - Qtd. Maxima de boletos (Acordo de OS - Associado)', 12);

-- The limits of an order's death date, in days from the order's date: vlReal after it (0: not
-- after the order), vlTexto before it, vlInteger before it for an order out of the area. The
-- order screen reads them by the key [OrdemServico] ParametroLimitesFalecimento names (9242).
INSERT INTO cntParametro (idParametro, nmParametro, dsParametro, vlReal, vlTexto, vlInteger) VALUES
    (9242, 'OS - Limites da Data do Falecimento', 'Dias depois / antes da data da OS / antes, fora da área',
     0, '30', 180);

-- The rows the first set-up numbers and leaves without a value, given one: the premium rates
-- (fractions of what was paid: 0.015 is 1,5 %) the premium reports read, and the days after
-- which an agreement's instalment counts as overdue, read by the order delinquency report.
UPDATE cntParametro SET vlReal = 0.02 WHERE idParametro = 571;
UPDATE cntParametro SET vlReal = 0.015 WHERE idParametro = 572;
UPDATE cntParametro SET vlReal = 0.03 WHERE idParametro = 573;
UPDATE cntParametro SET vlReal = 0.025 WHERE idParametro = 574;
UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741;

------------------------------------------------------------------------------------------------
-- 3. Payment forms (the financial back office). ESPÉCIE (key 1) comes with the first set-up;
--    the boleto keeps key 4, the key the deployment settings give it. flExequorio: offered on
--    the order's instalments; flAcordoOS: offered on debt agreements; qtMaximaDeParcelas: the
--    most instalments of one payment plan.
------------------------------------------------------------------------------------------------
UPDATE tbgFormaPagamento SET flAcordoOS = 1 WHERE idFormaPagamento = 1;
INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, dsFormaPagamento, flGeraNumeroDocumento,
                               flExigeCPF, flAvista, flDesativado, flExequorio, flAcordoOS, qtMaximaDeParcelas)
VALUES (2, 'CARTÃO DE CRÉDITO', 'Cartão de crédito na maquininha', 0, 0, 0, 0, 1, 0, 6),
       (3, 'PIX', 'PIX para a conta da empresa', 0, 0, 1, 0, 1, 1, 1),
       (4, 'BOLETO BANCÁRIO', 'Boleto bancário emitido pela filial', 1, 1, 0, 0, 1, 1, 12);

------------------------------------------------------------------------------------------------
-- 4. Stock items (the stock system) with their types, kept at the branch's stock place. An
--    item reaches the component catalog only when its type is linked to one of the user's
--    groups (estGrupoTipoItem): here to the first set-up's ADMINISTRADORES.
--    Types: 1 urns, 2 flowers, 3 clothing and wake items.
------------------------------------------------------------------------------------------------
INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) VALUES
    (1, 'URNA SEXTAVADA MÉDIA', 1, 180000),
    (2, 'URNA LUXO VERNIZ', 1, 450000),
    (3, 'COROA DE FLORES NATURAIS', 2, 35000),
    (4, 'ARRANJO DE FLORES PARA URNA', 2, 22000),
    (5, 'VÉU DE TULE', 3, 4500),
    (6, 'KIT VELAS E CASTIÇAIS', 3, 9000);
INSERT INTO estGrupoTipoItem (idTipoItem, idGrupo)
SELECT T.idTipoItem, G.idGrupo
  FROM (SELECT 1 AS idTipoItem UNION ALL SELECT 2 UNION ALL SELECT 3) T, segGrupo G
 WHERE G.nmGrupo = 'ADMINISTRADORES';
INSERT INTO estItemLocal (idItem, idLocal)
SELECT I.idItem, L.idLocal FROM estItem I, estLocal L WHERE L.nmLocal = 'DEPÓSITO MATRIZ';

------------------------------------------------------------------------------------------------
-- 5. Plan services (the plans system): what contracts cover and orders may bill. Only services
--    with flExequorio = 1 (and active) are offered by this program.
------------------------------------------------------------------------------------------------
INSERT INTO cntServico (idServico, dsServico, vlServico, flAtivo, flExequorio, flAdministrativo, flUnico) VALUES
    (1, 'PLANO FAMILIAR', 4990, 1, 1, 0, 0),
    (2, 'TAXA DE SEPULTAMENTO', 65000, 1, 1, 1, 1),
    (3, 'PREPARAÇÃO DO CORPO', 40000, 1, 1, 1, 1);

------------------------------------------------------------------------------------------------
-- 6. Components of an order (kept on this program's component catalog screen; here so that the
--    demonstration has some): each stock item and the billable plan services. flItemOS is
--    "Deve Aparecer na OS": only those reach the order's component chooser.
------------------------------------------------------------------------------------------------
INSERT INTO funComponente (idItem, flItemOS) SELECT idItem, 1 FROM estItem ORDER BY idItem;
INSERT INTO funComponente (idServico, flItemOS) SELECT idServico, 1 FROM cntServico WHERE idServico IN (2, 3);

-- The discount the administrators' group may give on the stock items (prDesconto in hundredths
-- of a percent: 1000 is 10 %); without a row nobody can give a discount on an order.
INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto)
SELECT G.idGrupo, C.idComponente, 1000
  FROM segGrupo G, funComponente C
 WHERE G.nmGrupo = 'ADMINISTRADORES' AND C.idItem IS NOT NULL;

------------------------------------------------------------------------------------------------
-- 7. Payroll (the payroll catalog dbFolha): the employees a debt agreement names. The executor
--    list of an agreement shows the active careers of the chosen branch; the manager list the
--    active careers in a manager's position that have a login. The manager here is the first
--    administrator's own employee record.
------------------------------------------------------------------------------------------------
INSERT INTO dbFolha.folCargo (nmCargo, flExigeHorarioExpediente, flGerente) VALUES
    ('ATENDENTE FUNERÁRIO', 0, 0),
    ('GERENTE DE UNIDADE', 0, 1);
INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario, cdCPF) VALUES
    ('ANA PAULA DEMONSTRAÇÃO', NULL, '10000000108'),                 -- TEST VALUE
    ('ADMINISTRADOR', (SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'), '10000000280');
INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, dtInicioCarreira, idFilial)
SELECT F.idFuncionario, C.idCargo, '2024-01-02', (SELECT idFilial FROM tbgFilial WHERE nmFilial = 'MATRIZ')
  FROM dbFolha.folFuncionario F, dbFolha.folCargo C
 WHERE (F.nmFuncionario = 'ANA PAULA DEMONSTRAÇÃO' AND C.nmCargo = 'ATENDENTE FUNERÁRIO')
    OR (F.nmFuncionario = 'ADMINISTRADOR' AND C.nmCargo = 'GERENTE DE UNIDADE');

------------------------------------------------------------------------------------------------
-- 8. The fleet (the fleet system): the vehicle a removal uses. The services performed on an
--    order are kept on their registry screen; here for the demonstration. Their executor is an
--    active career of the payroll above. The executor of procedures (FunExecutante, a person
--    of the staff) is kept on the executors' registry screen.
------------------------------------------------------------------------------------------------
INSERT INTO frtModelo (nmModelo) VALUES ('FURGÃO FUNERÁRIO');
INSERT INTO frtVeiculo (nnVeiculo, dsPlaca, idFilial, flInativo, idModelo)
SELECT 'V-01', 'TST0A00', F.idFilial, 0, M.idModelo                -- TEST VALUE: no real plate
  FROM tbgFilial F, frtModelo M WHERE F.nmFilial = 'MATRIZ' AND M.nmModelo = 'FURGÃO FUNERÁRIO';

INSERT INTO funServicoPrestado (nmServicoPrestado, vlCusto, flTraslado, flExecutante, flUnico) VALUES
    ('REMOÇÃO DO CORPO', 15000, 1, 1, 0),
    ('TANATOPRAXIA', 30000, 0, 1, 1),
    ('ORNAMENTAÇÃO DA URNA', 5000, 0, 1, 0);

INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones) VALUES ('CARLOS EXECUTANTE DEMONSTRAÇÃO', 1, '(11) 98888-0000');
INSERT INTO tbgPessoaFisica (idPessoa, cdCPF)
SELECT idPessoa, '10000000361' FROM tbgPessoa WHERE nmPessoa = 'CARLOS EXECUTANTE DEMONSTRAÇÃO';   -- TEST VALUE
INSERT INTO FunExecutante (idPessoa, dsSetor, dsFuncao)
SELECT idPessoa, 'OPERACIONAL', 'AGENTE FUNERÁRIO' FROM tbgPessoa WHERE nmPessoa = 'CARLOS EXECUTANTE DEMONSTRAÇÃO';

------------------------------------------------------------------------------------------------
-- 9. Reference lists the order screen picks from (each has its registry screen; a deployment
--    usually brings them from the system it replaces). A street with its postal code, so that
--    an applicant has an address a boleto can carry.
------------------------------------------------------------------------------------------------
INSERT INTO tbgCidade (nmCidade, idEstado) SELECT 'SÃO PAULO', idEstado FROM tbgEstado WHERE sgEstado = 'SP';
INSERT INTO tbgBairro (nmBairro, idCidade) SELECT 'CENTRO', idCidade FROM tbgCidade WHERE nmCidade = 'SÃO PAULO';
INSERT INTO tbgBairro (nmBairro, idCidade) SELECT 'VILA MARIANA', idCidade FROM tbgCidade WHERE nmCidade = 'SÃO PAULO';
INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro)
SELECT 'RUA DAS ACÁCIAS', '01001-000', idBairro FROM tbgBairro WHERE nmBairro = 'CENTRO';
INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro)
SELECT 'AVENIDA DOS IPÊS', '04101-000', idBairro FROM tbgBairro WHERE nmBairro = 'VILA MARIANA';
INSERT INTO FunCemiterio (nmCemiterio, idLogradouro, nnEndereco)
SELECT 'CEMITÉRIO MUNICIPAL DA PAZ', idLogradouro, '500' FROM tbgLogradouro WHERE nmLogradouro = 'AVENIDA DOS IPÊS';

INSERT INTO TbgReligiao (nmReligiao) VALUES ('CATÓLICA'), ('EVANGÉLICA'), ('ESPÍRITA'), ('SEM RELIGIÃO');
INSERT INTO TbgProfissao (nmProfissao, flAposentado) VALUES ('APOSENTADO', 1), ('COMERCIANTE', 0), ('PROFESSOR', 0);
INSERT INTO TbgEstadoCivil (dsEstadoCivil) VALUES ('CASADO'), ('SOLTEIRO'), ('VIÚVO'), ('DIVORCIADO');
INSERT INTO TbgParentesco (dsParentesco) VALUES ('FILHO(A)'), ('CÔNJUGE'), ('IRMÃO(Ã)'), ('NETO(A)');
INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('INFARTO AGUDO DO MIOCÁRDIO', 1), ('PNEUMONIA', 1),
    ('ACIDENTE DE TRÂNSITO', 0);
INSERT INTO tbgTipoAposentadoria (nmTipoAposentadoria) VALUES ('POR IDADE'), ('POR TEMPO DE CONTRIBUIÇÃO'),
    ('POR INVALIDEZ');

------------------------------------------------------------------------------------------------
-- 10. The protocol desk (the service desk that handles internal protocols): its destinations and
--     each destination's subjects. Destination 3 is the desk's own, never offered to users.
------------------------------------------------------------------------------------------------
INSERT INTO proDestino (idDestino, nmDestino) VALUES
    (1, 'TECNOLOGIA DA INFORMAÇÃO'),
    (2, 'MANUTENÇÃO PREDIAL'),
    (3, 'CENTRAL DE PROTOCOLOS (USO INTERNO)');
INSERT INTO proAssuntoDestino (dsAssunto, idDestino) VALUES
    ('COMPUTADOR OU IMPRESSORA COM DEFEITO', 1),
    ('ACESSO AO SISTEMA', 1),
    ('REPARO NAS INSTALAÇÕES', 2),
    ('AR-CONDICIONADO', 2),
    ('TRIAGEM', 3);

------------------------------------------------------------------------------------------------
-- 11. The after-service questionnaire (the customer-care team's script): script 1, its topics
--     and questions, each question placed in a topic by nnSequencia.
------------------------------------------------------------------------------------------------
INSERT INTO tbgScript (idScript, nmScript) VALUES (1, 'PESQUISA DE SATISFAÇÃO PÓS-SERVIÇO');
INSERT INTO tbgTopico (nmTopico) VALUES ('ATENDIMENTO'), ('CERIMÔNIA');
INSERT INTO tbgTopicoScript (idScript, idTopico) SELECT 1, idTopico FROM tbgTopico ORDER BY idTopico;
INSERT INTO tbgPerguntas (nmPergunta, flAberta) VALUES
    ('Como a família avalia o atendimento recebido na funerária?', 1),
    ('O atendente explicou com clareza os serviços e valores?', 1),
    ('A cerimônia aconteceu como a família desejava?', 1);
INSERT INTO tbgQuestionario (idTopicoScript, idPergunta, nnSequencia)
SELECT TS.idTopicoScript, P.idPergunta, 1
  FROM tbgTopicoScript TS JOIN tbgTopico T ON T.idTopico = TS.idTopico, tbgPerguntas P
 WHERE T.nmTopico = 'ATENDIMENTO' AND P.nmPergunta LIKE 'Como a família%';
INSERT INTO tbgQuestionario (idTopicoScript, idPergunta, nnSequencia)
SELECT TS.idTopicoScript, P.idPergunta, 2
  FROM tbgTopicoScript TS JOIN tbgTopico T ON T.idTopico = TS.idTopico, tbgPerguntas P
 WHERE T.nmTopico = 'ATENDIMENTO' AND P.nmPergunta LIKE 'O atendente%';
INSERT INTO tbgQuestionario (idTopicoScript, idPergunta, nnSequencia)
SELECT TS.idTopicoScript, P.idPergunta, 1
  FROM tbgTopicoScript TS JOIN tbgTopico T ON T.idTopico = TS.idTopico, tbgPerguntas P
 WHERE T.nmTopico = 'CERIMÔNIA' AND P.nmPergunta LIKE 'A cerimônia%';

------------------------------------------------------------------------------------------------
-- 12. The ceremonial service's organisation (the group's branch registry and the commercial back
--     office): MATRIZ in a regional, with its ceremonial floor (the month's ceremonial sales above
--     which the service staff earn premiums); the regional's service management (kept on
--     "Cadastros > Cerimônia > Regional de Serviço"; here the first administrator as manager,
--     supervisor and coordinator), through which the ceremonial premium and cost reports reach a
--     branch's ceremonials; and the regional's agreement premium per month (competence), which
--     "Premiação Acordo" prints beside each row and no screen keeps. A ceremonial's five costs
--     are typed on "Cadastro de Cerimonial".
------------------------------------------------------------------------------------------------
INSERT INTO tbgRegional (nmRegional) VALUES ('REGIONAL DEMONSTRAÇÃO');
UPDATE tbgFilial
   SET idRegional = (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'),
       vlPisoCerimonial = 500000
 WHERE nmFilial = 'MATRIZ';
INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, idCoordenador)
SELECT U.idPessoa, R.idRegional, U.idPessoa, U.idPessoa
  FROM segUsuario U, tbgRegional R
 WHERE U.nmLogin = 'admin' AND R.nmRegional = 'REGIONAL DEMONSTRAÇÃO';
INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial)
SELECT G.idGerenteServico, F.idFilial
  FROM cerGerenteServico G JOIN tbgRegional R ON R.idRegional = G.idRegional, tbgFilial F
 WHERE R.nmRegional = 'REGIONAL DEMONSTRAÇÃO' AND F.nmFilial = 'MATRIZ';
INSERT INTO funPremiacaoAcordoRegional (dtCompetencia, idRegional, vlPremiacao) VALUES
    ('2026-07-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2026-08-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2026-09-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2026-10-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2026-11-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2026-12-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-01-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-02-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-03-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-04-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-05-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-06-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-07-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-08-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-09-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-10-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-11-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000),
    ('2027-12-01', (SELECT idRegional FROM tbgRegional WHERE nmRegional = 'REGIONAL DEMONSTRAÇÃO'), 150000);
