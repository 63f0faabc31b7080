'use strict';
// An S3-compatible store for the tests, on 127.0.0.1 only: s3rver keeps the buckets in a
// folder, and this front, the only part that listens outside the process's own loopback port,
// speaks HTTPS and lets through only requests signed with AWS Signature V4 by the expected key
// pair whose signed "x-amz-content-sha256" is the digest of the body. Anything else gets 403
// with an S3 error document. The key pair comes in the environment (S3_PEER_KEY_ID,
// S3_PEER_SECRET), never on the command line.
//
//   node s3-peer.js <port, 0: any free one> <data folder> <certificate.pem> <key.pem> <region>
// Prints "pronto <port>" when both servers listen; stops on SIGTERM.

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const https = require('https');
const aws4 = require('aws4');
const S3rver = require('s3rver');

const [port, directory, certFile, keyFile, region] = process.argv.slice(2);
const keyId = process.env.S3_PEER_KEY_ID || '';
const secret = process.env.S3_PEER_SECRET || '';
const MAX_SKEW_MS = 15 * 60 * 1000;

function refuse(res, code, message) {
  const body = '<?xml version="1.0" encoding="UTF-8"?>\n' +
    `<Error><Code>${code}</Code><Message>${message}</Message></Error>`;
  res.writeHead(403, {'Content-Type': 'application/xml', 'Content-Length': Buffer.byteLength(body)});
  res.end(body);
}

// "AWS4-HMAC-SHA256 Credential=KEY/20260101/us-east-2/s3/aws4_request, SignedHeaders=a;b, Signature=hex"
function parseAuthorization(text) {
  const match = /^AWS4-HMAC-SHA256 Credential=([^,]+), ?SignedHeaders=([^,]+), ?Signature=([0-9a-f]{64})$/.exec(text || '');
  if (!match)
    return null;
  const [id, date, credRegion, service, terminator] = match[1].split('/');
  return {id, date, region: credRegion, service, terminator, signedHeaders: match[2].split(';'), signature: match[3]};
}

// Why the request may not pass, or null when it is signed as the store expects.
function whyRefused(req, body) {
  const auth = parseAuthorization(req.headers.authorization);
  if (!auth)
    return ['AccessDenied', 'Request is not signed with AWS Signature V4'];
  if (auth.id !== keyId)
    return ['InvalidAccessKeyId', 'The access key ID does not exist'];
  if (auth.region !== region || auth.service !== 's3' || auth.terminator !== 'aws4_request')
    return ['AuthorizationHeaderMalformed', 'Wrong credential scope'];
  for (const needed of ['host', 'x-amz-date', 'x-amz-content-sha256']) {
    if (!auth.signedHeaders.includes(needed))
      return ['AccessDenied', `Header ${needed} is not signed`];
  }
  const digest = crypto.createHash('sha256').update(body).digest('hex');
  if (req.headers['x-amz-content-sha256'] !== digest)
    return ['XAmzContentSHA256Mismatch', 'The payload digest does not match the body'];
  const when = /^(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z$/.exec(req.headers['x-amz-date'] || '');
  if (!when || when.slice(1, 4).join('') !== auth.date)
    return ['AccessDenied', 'Bad X-Amz-Date'];
  const instant = Date.UTC(+when[1], +when[2] - 1, +when[3], +when[4], +when[5], +when[6]);
  if (Math.abs(Date.now() - instant) > MAX_SKEW_MS)
    return ['RequestTimeTooSkewed', 'The request time is too far from the server time'];

  // aws4 builds the canonical request and the signature; the headers are exactly those the
  // client signed, as it sent them.
  const headers = {};
  for (const name of auth.signedHeaders)
    headers[name] = req.headers[name] === undefined ? '' : String(req.headers[name]);
  const signer = new aws4.RequestSigner({
    host: req.headers.host, method: req.method, path: req.url, service: 's3', region, headers, body,
    doNotEncodePath: true,
  }, {accessKeyId: keyId, secretAccessKey: secret});
  signer.signedHeaders = () => auth.signedHeaders.join(';');
  signer.canonicalHeaders = () => auth.signedHeaders
    .map(name => name + ':' + headers[name].trim().replace(/\s+/g, ' '))
    .join('\n');
  signer.prepareRequest(); // takes the signing time from X-Amz-Date
  const expected = signer.signature();
  if (!crypto.timingSafeEqual(Buffer.from(expected), Buffer.from(auth.signature)))
    return ['SignatureDoesNotMatch', 'The request signature we calculated does not match the signature you provided'];
  return null;
}

async function main() {
  fs.mkdirSync(directory, {recursive: true});
  const store = new S3rver({address: '127.0.0.1', port: 0, silent: true, directory, vhostBuckets: false});
  const inner = await store.run();

  const front = https.createServer({cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile)}, (req, res) => {
    const chunks = [];
    req.on('data', chunk => chunks.push(chunk));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      const refusal = whyRefused(req, body);
      if (refusal) {
        refuse(res, refusal[0], refusal[1]);
        return;
      }
      const headers = {...req.headers};
      delete headers.authorization; // s3rver checks only V2 signatures: it gets the request unsigned
      headers['content-length'] = String(body.length);
      const forward = http.request({host: '127.0.0.1', port: inner.port, method: req.method, path: req.url, headers},
        answer => {
          res.writeHead(answer.statusCode, answer.headers);
          answer.pipe(res);
        });
      forward.on('error', error => {
        res.writeHead(502);
        res.end(String(error));
      });
      forward.end(body);
    });
  });
  front.listen(+port, '127.0.0.1', () => console.log('pronto ' + front.address().port));
  process.on('SIGTERM', () => {
    front.close();
    store.close().finally(() => process.exit(0));
  });
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
